// Hashing, equality and ordering of elements as the platform's Hashable and Comparable
// see them: strings compare by canonical equivalence (so "é" in one scalar and "e" plus
// a combining accent are one key), everything else through std::hash, == and <.
// HashSet and HashMap are the set and dictionary types of the sequence extensions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/Normalization.h"

namespace qm {

template <typename T>
struct Hasher : std::hash<T> {};
template <>
struct Hasher<std::string> : text::CanonicalHash {};
template <>
struct Hasher<std::string_view> : text::CanonicalHash {};

template <typename T>
struct EqualTo : std::equal_to<T> {};
template <>
struct EqualTo<std::string> : text::CanonicalEqual {};
template <>
struct EqualTo<std::string_view> : text::CanonicalEqual {};

// A strict weak order, safe to hand to std::sort.
template <typename T>
struct Less : std::less<T> {};
template <>
struct Less<std::string> : text::CanonicalLess {};
template <>
struct Less<std::string_view> : text::CanonicalLess {};

template <typename T>
using HashSet = std::unordered_set<T, Hasher<T>, EqualTo<T>>;
template <typename K, typename V>
using HashMap = std::unordered_map<K, V, Hasher<K>, EqualTo<K>>;

}  // namespace qm
