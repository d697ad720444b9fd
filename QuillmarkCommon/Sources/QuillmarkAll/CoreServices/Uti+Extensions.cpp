// The catalogue side of Uti: all identifiers, the conformance matrices and their
// console printers.
#include "QuillmarkAll/CoreServices/Uti.h"

#include "coreservices/TypeDatabase.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace qm {

namespace {

// Flushes after each line, so the output is visible at once even when stdout is a pipe or file,
// which would otherwise be buffered.
void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Bottom up lists for each type those it conforms to; top down lists those that conform to it.
enum class Direction { bottomUp, topDown };

// Tests each ordered pair of cases, so the work grows with the square of the list: 129 cases make
// 16,641 pairs.
Uti::Matrix matrix(Direction direction) {
    Uti::Matrix m;
    // Plain auto makes a copy, so both loops run over the same fixed list.
    const auto cases = allCases<TypeIdentifierEnum>();
    for (auto A : cases) {
        const Uti a = uti(A);
        // Creates the entry even if nothing gets linked. The tree printer needs this, as it finds
        // its roots by their empty lists.
        auto& list = m[a];
        for (auto B : cases) {
            const Uti b = uti(B);
            // A type conforms to itself, so without this skip it would appear in its own list and
            // the tree walk would never end.
            if (cs::UTTypeEqual(a.rawValue(), b.rawValue())) continue;
            const bool linked = direction == Direction::bottomUp ? cs::UTTypeConformsTo(a.rawValue(), b.rawValue())
                                                                 : cs::UTTypeConformsTo(b.rawValue(), a.rawValue());
            if (linked) list.push_back(b);
        }
    }
    return m;
}

// Keeps only the nearest relations. With image and data in the list, where image conforms to data,
// bottom up drops data, since image already leads there; top down drops image, since it is reached
// through data.
std::vector<Uti> thinned(const std::vector<Uti>& list, Direction direction) {
    std::unordered_set<Uti, Uti::Hash> drop;
    for (const Uti& u : list) {
        std::vector<Uti> others = list;
        // Takes u itself out of the comparison; otherwise its conformance to itself would put it
        // in the drop set.
        const auto first = std::find(others.begin(), others.end(), u);
        if (first != others.end()) others.erase(first);
        for (const Uti& o : others)
            if (cs::UTTypeConformsTo(u.rawValue(), o.rawValue())) drop.insert(direction == Direction::bottomUp ? o : u);
    }
    std::vector<Uti> out;
    for (const Uti& u : list)
        if (!drop.count(u) && std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    // Bottom up keeps the order of the input instead.
    if (direction == Direction::topDown) std::sort(out.begin(), out.end());
    return out;
}

Uti::Matrix thinnedMatrix(Direction direction) {
    Uti::Matrix m = matrix(direction);
    // Binds by reference, so the lists are replaced in place and the keys stay, even those with
    // empty lists.
    for (auto& [key, list] : m) list = thinned(list, direction);
    return m;
}

// Makes the printed order independent of the map's iteration order.
std::vector<Uti> sortedKeys(const Uti::Matrix& m) {
    std::vector<Uti> keys;
    for (const auto& [key, list] : m) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void printMatrix(const Uti::Matrix& m, const std::string& header, const std::string& label) {
    std::size_t width = 0;
    for (const auto& [key, list] : m) width = std::max(width, key.rawValue().size());
    printLine(header);
    for (const Uti& key : sortedKeys(m)) {
        auto list = m.at(key);
        std::sort(list.begin(), list.end());
        std::string text;
        for (const Uti& u : list) text += (text.empty() ? "" : ", ") + u.rawValue();
        if (list.empty()) text = "-";
        std::string padded = key.rawValue();
        // Pads to the longest key so the labels line up: with a width of 30, an 11-character key
        // gets 19 spaces.
        padded.resize(std::max(width, padded.size()), ' ');
        printLine(padded + label + text);
    }
    printLine(std::string(105, '='));
}

// Walks depth first and keeps no record of visited types, so a type with several parents is
// printed below each of them. It ends only because conformance has no cycles.
void visit(const Uti::Matrix& tree, const Uti& type, int level) {
    auto children = tree.count(type) ? tree.at(type) : std::vector<Uti>{};
    std::sort(children.begin(), children.end());
    for (const Uti& child : children) {
        printLine(std::string(std::size_t(level), '\t') + child.rawValue());
        visit(tree, child, level + 1);
    }
}

}  // namespace

std::vector<Uti> Uti::all() {
    std::vector<Uti> out;
    for (auto c : allCases<TypeIdentifierEnum>()) out.push_back(uti(c));
    std::sort(out.begin(), out.end());
    return out;
}

// These matrices are computed anew on each call, so they follow a replaced case list.
Uti::Matrix Uti::bottomUpMatrix() { return matrix(Direction::bottomUp); }
Uti::Matrix Uti::topDownMatrix() { return matrix(Direction::topDown); }
Uti::Matrix Uti::bottomUpMatrix_thinned() { return thinnedMatrix(Direction::bottomUp); }
Uti::Matrix Uti::topDownMatrix_thinned() { return thinnedMatrix(Direction::topDown); }
std::vector<Uti> Uti::thinnedBottomUp(const std::vector<Uti>& list) { return thinned(list, Direction::bottomUp); }
std::vector<Uti> Uti::thinnedTopDown(const std::vector<Uti>& list) { return thinned(list, Direction::topDown); }

void Uti::debug_validate() {
    const Matrix m = bottomUpMatrix();
    std::vector<Uti> seen;
    for (const auto& [key, list] : m)
        for (const Uti& u : list)
            if (std::find(seen.begin(), seen.end(), u) == seen.end()) seen.push_back(u);
    std::sort(seen.begin(), seen.end());
    for (const Uti& u : seen)
        if (!m.count(u))
            printLine("📮📮📮 Error: " + u.description() +
                      " not found in confirmation matrix.keys. Thus we have not included the type in "
                      "TypeIdentifierEnum.allCases");
}

void Uti::debug_printBottomUp(bool thinned) {
    printMatrix(thinned ? bottomUpMatrix_thinned() : bottomUpMatrix(),
                std::string("All \"confirming to\" aka \"bottom up\" (") + (thinned ? "thinned" : "all") + "):",
                " is confirming to ");
}

void Uti::debug_printTopDown(bool thinned) {
    printMatrix(thinned ? topDownMatrix_thinned() : topDownMatrix(),
                std::string("All \"confirmed by\" aka \"top down\" (") + (thinned ? "thinned" : "all") + "):",
                " has confirming children ");
}

void Uti::debug_printUtiTree() {
    const Matrix up = bottomUpMatrix();
    const Matrix tree = topDownMatrix_thinned();
    // Roots conform to nothing else in the catalogue. They come from the full matrix, while the
    // children come from the thinned one, so that types appear below their direct parents only.
    std::vector<Uti> roots;
    for (const auto& [key, list] : up)
        if (list.empty()) roots.push_back(key);
    std::sort(roots.begin(), roots.end());
    for (const Uti& root : roots) {
        printLine("🌲 " + root.rawValue());
        visit(tree, root, 2);
    }
}

}  // namespace qm
