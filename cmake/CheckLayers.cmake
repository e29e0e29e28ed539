# Fails when a source file includes a header of a library that its own library does not use. The linker
# would not notice that for inline code. Run with -D LAYERS=<file written by stepboard_check_layers>.
include(${LAYERS})

foreach(library IN LISTS libraries)
    file(GLOB_RECURSE sources ${root}/${folder_${library}}/*.cpp ${root}/${folder_${library}}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    list(JOIN allowed_${library} "|" allowed)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} includes REGEX "^#include \".*/")
        list(FILTER includes EXCLUDE REGEX "\"(${allowed})/")
        foreach(include IN LISTS includes)
            message(SEND_ERROR "${source}: ${library} does not use the library of ${include}")
        endforeach()
    endforeach()
endforeach()
