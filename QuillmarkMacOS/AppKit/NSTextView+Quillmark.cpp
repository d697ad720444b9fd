/*
 * Fills text views with linked text in two ways: by detecting links in a plain string, or by
 * joining names whose URLs are already known. Both replace the view's text first and then edit its
 * storage between beginEditing and endEditing.
 */
#include "NSTextView+Quillmark.h"

#include "QuillmarkAll/text/NSString+Quillmark.h"
#include "foundation/Fatal.h"
#include "text/RegularExpression.h"

namespace qmmac {

void setStringAndHighlightLinks(ns::TextView& view, const std::optional<std::string>& string,
                                ns::LineBreakMode lineBreakMode) {
    if (!string) {
        view.setString("");
        return;
    }
    view.setString(*string);
    // Optional, so that it can be built inside the try block and still be used after it.
    std::optional<ns::NSDataDetector> detector;
    try {
        detector.emplace(ns::NSDataDetector::link);
    } catch (const std::exception& e) {
        qm::fatal(e.what());
    }
    // The ranges are computed on the same string the view was just given, so they fit its storage.
    const qm::NsRange whole = qm::fullNsRange(*string);
    const auto matches = detector->matches(*string, {}, ns::NSRange{whole.location, whole.length});
    auto& storage = view.textStorage();
    storage.beginEditing();
    for (const auto& match : matches) {
        if (!match.url()) continue;
        const ns::NSRange r = match.range();
        storage.addAttributes(long(r.location), long(r.length), [&](ns::StringAttributes& a) { a.link = match.url(); });
    }
    ns::ParagraphStyle style;
    style.lineBreakMode = int(lineBreakMode);
    // Sets only the paragraph style, so the links added before stay.
    storage.addAttributes(0, storage.length(), [&](ns::StringAttributes& a) { a.paragraphStyle = style; });
    storage.endEditing();
}

void setNamedLinks(ns::TextView& view, const std::vector<NamedLink2>& links, ns::LineBreakMode,
                   const std::string& separator) {
    view.setString("");
    auto& storage = view.textStorage();
    storage.beginEditing();
    for (std::size_t i = 0; i < links.size(); ++i) {
        ns::StringAttributes attributes;
        attributes.link = links[i].url;
        storage.append(ns::AttributedString(links[i].name, attributes));
        // No separator follows the last name: three links get two separators.
        if (i + 1 < links.size()) storage.append(ns::AttributedString(separator));
    }
    storage.endEditing();
}

}  // namespace qmmac
