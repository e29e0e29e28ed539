// What the sanitizers are told in every test program and test tool.

// Oversized allocations fail as they do outside the sanitizer, so that their handling can be tested.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
// The font library keeps its caches until the process ends, and the offscreen platform its screen.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libqoffscreen\n"; }
