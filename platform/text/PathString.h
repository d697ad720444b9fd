// Stands in for NSString's editing of slash-separated paths (lastPathComponent,
// pathExtension, deletingLastPathComponent, deletingPathExtension,
// appendingPathExtension, appendingPathComponent). Works on the text only, never on the
// file system. Trailing slashes are ignored except for the root "/".
// A name that starts with "." and has no other dot (".profile") has no extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text::path {

std::string lastPathComponent(std::string_view path);
// The part after the last "." of the name, without the dot; "" when there is none.
std::string pathExtension(std::string_view path);
// "/tmp/a.png" gives "/tmp", "/tmp" gives "/", "a" gives "".
std::string deletingLastPathComponent(std::string_view path);
std::string deletingPathExtension(std::string_view path);
// Refused (nothing) when the path has no name ("" or only slashes) or the extension
// holds a "/" or starts with "."; an empty extension leaves the path as it is.
std::optional<std::string> appendingPathExtension(std::string_view path, std::string_view extension);
// One slash between the path and the component, never two; "" plus "a" is "a".
std::string appendingPathComponent(std::string_view path, std::string_view component);

}  // namespace text::path
