#include "QuillmarkAll/structs/ImageRotation.h"

namespace qm {

template <>
std::vector<ImageRotation>& all<ImageRotation>() {
    // A function-local static gives the one-time initialisation on first use from any thread.
    static std::vector<ImageRotation> rotations = [] {
        std::vector<ImageRotation> v;
        for (std::size_t i = 0; i < imageRotationCount; ++i) v.push_back(static_cast<ImageRotation>(i));
        return v;
    }();
    return rotations;
}

}  // namespace qm
