#include "sim/window/x11_autorepeat.hpp"

#include <QGuiApplication>

#if defined(__linux__)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace brakken::sim {

void ask_for_detectable_autorepeat() {
#if defined(__linux__)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
    XFlush(x11->display());
#endif
}

}  // namespace brakken::sim
