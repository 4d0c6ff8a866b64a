#include <X11/Xlib.h>

namespace toolkittest
{
namespace
{
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

/** JUCE installs its forgiving X error handlers only inside an application.
    Without a window manager some atoms JUCE asks for do not exist, and Xlib's
    default handler would end the test process on the harmless BadAtom. */
void tolerateXErrors()
{
    static const bool installed = []
    {
        XSetErrorHandler(ignoreXError);
        return true;
    }();
    (void)installed;
}
} // namespace toolkittest
