#include "QuillmarkMacOS/AppKit/NSDragOperation+Quillmark.h"

#include <algorithm>
#include <cstdio>

namespace qmmac {

namespace {

namespace D = ns::DragOperation;

constexpr std::pair<std::uint64_t, const char*> names[] = {
    {D::copy, ".copy"}, {D::link, ".link"}, {D::generic, ".generic"},
    {D::private_, ".private"}, {D::move, ".move"}, {D::delete_, ".delete"},
};

}  // namespace

std::vector<std::string> qmRender(std::uint64_t dragOperation) {
    std::vector<std::string> out;
    for (const auto& [bit, name] : names)
        if (dragOperation & bit) out.emplace_back(name);
    if (out.empty()) return {".none"};
    if (dragOperation == D::every) out.emplace_back(".every");
    return out;
}

void qmDebugPrint(std::uint64_t dragOperation) {
    auto rendered = qmRender(dragOperation);
    std::sort(rendered.begin(), rendered.end());
    std::string line = "[";
    for (std::size_t i = 0; i < rendered.size(); ++i) line += (i ? "," : "") + rendered[i];
    std::printf("%s]\n", line.c_str());
    std::fflush(stdout);
}

ns::DraggingImageComponent makeDraggingImageComponent(std::string key, ns::ImagePtr image, cg::Rect frame) {
    ns::DraggingImageComponent component(std::move(key));
    component.contents = std::move(image);
    component.frame = frame;
    return component;
}

std::vector<std::string> qmRender(const ns::DraggingInfo& info) {
    std::vector<std::string> lines;
    lines.push_back("📮 draggingSource = " + (info.draggingSource ? *info.draggingSource : std::string("nil")));
    lines.push_back("📮 draggingSequenceNumber = " + std::to_string(info.draggingSequenceNumber));
    lines.push_back("📮 draggingPasteboard = " + info.draggingPasteboard->description());
    lines.push_back("📮 numberOfValidItemsForDrop = " + std::to_string(info.numberOfValidItemsForDrop));
    info.enumerateDraggingItemsOfURLs([&](const ns::DraggingItem& item, std::int64_t i) {
        const std::string index = std::to_string(i);
        lines.push_back("📮 di[" + index + "] = " + item.description());
        lines.push_back("📮 type(of:di[" + index + "].item) = " + item.item.typeName());
        lines.push_back("📮 di[" + index + "].item = " + item.item.description());
        const auto& url = std::get<ns::URL>(item.item.value());
        if (url.isFileURL()) lines.push_back("📮 fileUrl = " + ns::URL::fileURL(url.filePath()).absoluteString());
    });
    std::string closing;
    for (int i = 0; i < 30; ++i) closing += "📮";
    lines.push_back(closing);
    return lines;
}

}  // namespace qmmac
