// Stand-in for Apple's simd types as the Metal canvases use them: two-, three- and
// four-component float vectors and the column-major 4x4 float matrix, with the layout
// of simd (float3 takes 16 bytes like float4; float4x4 is four float4 columns). A
// matrix times a column vector applies the matrix to it; A * B applies B first.
// Not covered: double and integer vectors, quaternions, the other matrix shapes.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace simd {

struct alignas(8) float2 {
    float x = 0, y = 0;
    constexpr float2() = default;
    constexpr float2(float x_, float y_) : x(x_), y(y_) {}
    constexpr float& operator[](std::size_t i) { return i == 0 ? x : y; }
    constexpr float operator[](std::size_t i) const { return i == 0 ? x : y; }
    friend constexpr bool operator==(const float2&, const float2&) = default;
};

struct alignas(16) float3 {
    float x = 0, y = 0, z = 0;
    float padding_ = 0;  // simd_float3 has the size and alignment of simd_float4
    constexpr float3() = default;
    constexpr float3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr float& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : z; }
    constexpr float operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : z; }
    friend constexpr bool operator==(const float3& a, const float3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

struct alignas(16) float4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr float& operator[](std::size_t i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr float operator[](std::size_t i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    friend constexpr bool operator==(const float4&, const float4&) = default;
};

static_assert(sizeof(float2) == 8 && sizeof(float3) == 16 && sizeof(float4) == 16);

#define SIMD_COMPONENTWISE(T, N)                                                                  \
    constexpr T operator+(T a, const T& b) { for (std::size_t i = 0; i < N; ++i) a[i] += b[i]; return a; } \
    constexpr T operator-(T a, const T& b) { for (std::size_t i = 0; i < N; ++i) a[i] -= b[i]; return a; } \
    constexpr T operator*(T a, const T& b) { for (std::size_t i = 0; i < N; ++i) a[i] *= b[i]; return a; } \
    constexpr T operator*(T a, float k) { for (std::size_t i = 0; i < N; ++i) a[i] *= k; return a; }      \
    constexpr T operator*(float k, T a) { return a * k; }                                          \
    constexpr T operator/(T a, float k) { for (std::size_t i = 0; i < N; ++i) a[i] /= k; return a; }      \
    constexpr T operator-(T a) { for (std::size_t i = 0; i < N; ++i) a[i] = -a[i]; return a; }            \
    constexpr float dot(const T& a, const T& b) { float s = 0; for (std::size_t i = 0; i < N; ++i) s += a[i] * b[i]; return s; } \
    inline float length(const T& a) { return std::sqrt(dot(a, a)); }                                \
    inline T normalize(const T& a) { return a / length(a); }

SIMD_COMPONENTWISE(float2, 2)
SIMD_COMPONENTWISE(float3, 3)
SIMD_COMPONENTWISE(float4, 4)
#undef SIMD_COMPONENTWISE

constexpr float3 cross(const float3& a, const float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct alignas(16) float4x4 {
    std::array<float4, 4> columns{};

    constexpr float4x4() = default;
    constexpr float4x4(float4 c0, float4 c1, float4 c2, float4 c3) : columns{c0, c1, c2, c3} {}
    // A matrix with the value on its diagonal (simd_float4x4(diagonal:)).
    static constexpr float4x4 diagonal(float4 d) {
        return {{d.x, 0, 0, 0}, {0, d.y, 0, 0}, {0, 0, d.z, 0}, {0, 0, 0, d.w}};
    }
    static constexpr float4x4 identity() { return diagonal({1, 1, 1, 1}); }

    constexpr float4& operator[](std::size_t column) { return columns[column]; }
    constexpr const float4& operator[](std::size_t column) const { return columns[column]; }
    friend constexpr bool operator==(const float4x4&, const float4x4&) = default;
};

static_assert(sizeof(float4x4) == 64);

constexpr float4 operator*(const float4x4& m, const float4& v) {
    return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w;
}

constexpr float4x4 operator*(const float4x4& a, const float4x4& b) {
    return {a * b[0], a * b[1], a * b[2], a * b[3]};
}

constexpr float4x4 transpose(const float4x4& m) {
    float4x4 t;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r) t[c][r] = m[r][c];
    return t;
}

}  // namespace simd
