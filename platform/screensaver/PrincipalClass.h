// Stand-in for the bundle's principal class: the host finds the saver's view class by
// the name the bundle declares (NSPrincipalClass) and makes its views through it. A
// saver registers a factory under that name before the host starts.
#pragma once

#include "screensaver/ScreenSaverView.h"

#include <functional>
#include <memory>
#include <string>

namespace ss {

// init(frame:isPreview:) of the principal class; none when the class refuses.
using PrincipalClassFactory = std::function<std::shared_ptr<ScreenSaverView>(cg::Rect frame, bool isPreview)>;

// The name the saver's bundle declares.
inline constexpr const char* principalClassName = "BlinkvistaPrincipalClass";

// Registers (or replaces) the factory of a class name.
void registerPrincipalClass(const std::string& name, PrincipalClassFactory factory);
// The factory registered under the name, or an empty function.
PrincipalClassFactory principalClass(const std::string& name);

}  // namespace ss
