// What the sanitizers are told in every test program and test tool.

// Oversized allocations fail as they do outside the sanitizer, so that their handling can be tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
// The font library keeps its caches until the process ends, and the offscreen platform its screen.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libqoffscreen\n"; }
// Qt is not built for the thread checker, so that it cannot see the locks through which Qt's own objects
// pass between threads: what Qt allocates, frees or locks inside its libraries is not checked. Our own code
// stays checked, also where it meets Qt.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt5Core.so.5\ncalled_from_lib:libQt5Gui.so.5\ncalled_from_lib:libQt5Widgets.so.5\n"
           "called_from_lib:libQt5Network.so.5\n";
}
