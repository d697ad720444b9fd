#include "text/PathString.h"

namespace text::path {

namespace {

// The path without trailing slashes; "/" stays "/".
std::string_view trimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Offset of the extension's dot inside the name, or npos.
std::size_t extensionDot(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string_view::npos;
    return dot;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
    const auto p = trimmed(path);
    if (p == "/") return "/";
    const auto slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
    const auto name = lastPathComponent(path);
    const auto dot = extensionDot(name);
    return dot == std::string_view::npos ? std::string() : name.substr(dot + 1);
}

std::string deletingLastPathComponent(std::string_view path) {
    const auto p = trimmed(path);
    if (p == "/") return "/";
    const auto slash = p.rfind('/');
    if (slash == std::string_view::npos) return "";
    if (slash == 0) return "/";
    return std::string(trimmed(p.substr(0, slash)));
}

std::string deletingPathExtension(std::string_view path) {
    const auto p = trimmed(path);
    const auto slash = p.rfind('/');
    const auto nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = extensionDot(p.substr(nameStart));
    if (dot == std::string_view::npos) return std::string(p);
    return std::string(p.substr(0, nameStart + dot));
}

std::optional<std::string> appendingPathExtension(std::string_view path, std::string_view extension) {
    const auto p = trimmed(path);
    if (p.empty() || p == "/") return std::nullopt;
    if (extension.find('/') != std::string_view::npos || (!extension.empty() && extension.front() == '.'))
        return std::nullopt;
    if (extension.empty()) return std::string(p);
    std::string out(p);
    out += '.';
    out += extension;
    return out;
}

std::string appendingPathComponent(std::string_view path, std::string_view component) {
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    const auto p = trimmed(path);
    if (p.empty()) return std::string(trimmed(component));
    std::string out(p);
    if (component.empty()) return out;
    if (out.back() != '/') out += '/';
    out += trimmed(component);
    return out;
}

}  // namespace text::path
