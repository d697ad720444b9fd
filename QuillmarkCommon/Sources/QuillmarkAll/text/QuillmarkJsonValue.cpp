/*
 * Turns plain C++ values, and nested lists and dictionaries of them, into platform JSON objects.
 * jsonObjectValue and the two container builders call each other, so one call converts a whole
 * tree, and the discard flag travels to every depth. Containers sit behind shared pointers to
 * const data, so copies of a value share one list or dictionary.
 */
#include "QuillmarkAll/text/QuillmarkJsonValue.h"

#include "foundation/DateFormatter.h"
#include "foundation/Fatal.h"

#include <mutex>

namespace qm {

namespace {

// naiveISODateFormatter_withFractionalSeconds; a formatter is not safe for two threads.
std::string naiveIsoText(const ns::Date& date) {
    static std::mutex lock;
    // The formatter is created once and never deleted, so it stays usable until the process ends.
    static ns::DateFormatter* formatter = [] {
        auto* f = new ns::DateFormatter();
        f->setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
        f->setLocaleIdentifier("en_US_POSIX");
        f->setTimeZone(ns::TimeZone::gmt());
        return f;
    }();
    std::lock_guard guard(lock);
    return formatter->string(date);
}

}  // namespace

QuillmarkJsonValue::QuillmarkJsonValue(const ns::Date& date) : object_(naiveIsoText(date)) {}

QuillmarkJsonValue::QuillmarkJsonValue(QuillmarkJsonList list)
    : list_(std::make_shared<const QuillmarkJsonList>(std::move(list))) {}

QuillmarkJsonValue::QuillmarkJsonValue(QuillmarkJsonDictionary dictionary)
    : dictionary_(std::make_shared<const QuillmarkJsonDictionary>(std::move(dictionary))) {}

ns::Object QuillmarkJsonValue::jsonObjectValue(bool discardNilValues) const {
    // The mark is tested first: a marked value has no container, so it would otherwise pass for
    // its default object_.
    if (bad_) fatal(bad_->prefix + "\"" + bad_->typeName + "\": " + bad_->printed);
    if (list_) return makeJsonNsArray(*list_, discardNilValues);
    if (dictionary_) return makeJsonNsDictionary(*dictionary_, discardNilValues);
    return object_;
}

ns::Array makeJsonNsArray(const QuillmarkJsonList& values, bool discardNilValues) {
    ns::Array out;
    out.reserve(values.size());
    for (const auto& v : values) {
        // With 1, absent, 2 the result has three entries, or two when discarding, which moves 2 to
        // index 1.
        if (v) out.push_back(v->jsonObjectValue(discardNilValues));
        else if (!discardNilValues) out.emplace_back();  // the null object
    }
    return out;
}

Json makeJson(const QuillmarkJsonList& values, bool discardNilValues) {
    return Json(ns::Object(makeJsonNsArray(values, discardNilValues)));
}

ns::Dictionary makeJsonNsDictionary(const QuillmarkJsonDictionary& values, bool discardNilValues) {
    ns::Dictionary out;
    for (const auto& [key, v] : values) {
        // Only absent entries are discarded; a value built from NSNull is present and stays.
        if (v) out.set(key, v->jsonObjectValue(discardNilValues));
        else if (!discardNilValues) out.set(key, ns::NSNull{});
    }
    return out;
}

Json makeJson(const QuillmarkJsonDictionary& values, bool discardNilValues) {
    return Json(ns::Object(makeJsonNsDictionary(values, discardNilValues)));
}

}  // namespace qm
