// Text views with links: a text whose web and mail addresses become links, and a row of
// named links with separators.
#pragma once

#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "foundation/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace qmmac {

// A link's shown name and its target.
struct NamedLink2 {
    NamedLink2(std::string name, ns::URL url) : name(std::move(name)), url(std::move(url)) {}
    std::string name;
    ns::URL url;
};

// Shows the text with a link over every address found in it and one paragraph style of
// the line-break mode over the whole text, in one editing batch. An absent text empties
// the view.
void setStringAndHighlightLinks(ns::TextView& view, const std::optional<std::string>& string,
                                ns::LineBreakMode lineBreakMode);
// Shows the names in order, each a link to its URL, with the separator (no attributes)
// between them, in one editing batch. The line-break mode is not applied.
void setNamedLinks(ns::TextView& view, const std::vector<NamedLink2>& links, ns::LineBreakMode lineBreakMode,
                   const std::string& separator);

}  // namespace qmmac
