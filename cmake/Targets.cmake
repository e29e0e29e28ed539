# One library a folder, one test program a library. A folder's CMakeLists.txt names what the folder
# uses; its source files are found by themselves.

# Adds every folder below `root` that has a CMakeLists.txt.
function(stepboard_add_folders root)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${root}/CMakeLists.txt)
    list(REMOVE_ITEM lists CMakeLists.txt)
    foreach(list IN LISTS lists)
        get_filename_component(folder ${list} DIRECTORY)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# A precompiled header that many targets share.
function(stepboard_precompiled_header name)
    cmake_parse_arguments(ARG "" "" "HEADERS;USES;OPTIONS" ${ARGN})
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
    list(TRANSFORM ARG_HEADERS REPLACE "(.+)" "<\\1>")
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
endfunction()

set(STEPBOARD_CORE_HEADERS
    algorithm array atomic cmath complex condition_variable cstdint functional map memory mutex numbers
    numeric optional ranges set span unordered_map variant vector
    QColor QCoreApplication QDataStream QDateTime QDir QFile QFileInfo QObject QString QStringList
    QTextStream QVariant QXmlStreamReader QAbstractTableModel)
set(STEPBOARD_WIDGET_HEADERS ${STEPBOARD_CORE_HEADERS}
    QApplication QBoxLayout QButtonGroup QCheckBox QComboBox QDialog QFormLayout QGraphicsScene
    QGraphicsView QGridLayout QGroupBox QHeaderView QLabel QLineEdit QMouseEvent QPainter QPushButton
    QRadioButton QSpinBox QTableView QTableWidget)

stepboard_precompiled_header(pch_core HEADERS ${STEPBOARD_CORE_HEADERS} USES Qt5::Gui)
stepboard_precompiled_header(pch_widgets HEADERS ${STEPBOARD_WIDGET_HEADERS} USES Qt5::Widgets)

# stepboard_library(<name> [NO_QT | WIDGETS] [USES <library>...])
#
# The library made of the sources in this folder and its plain sub-folders. Headers are included by
# their path below stepboard/. Only a WIDGETS library sees QtWidgets.
function(stepboard_library name)
    cmake_parse_arguments(ARG "NO_QT;WIDGETS" "" "USES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h *.qrc)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX STEPBOARD_USES "${ARG_USES}")
    set_property(GLOBAL APPEND PROPERTY STEPBOARD_LIBRARIES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/stepboard)
    target_link_libraries(${name} PUBLIC ${ARG_USES})
    if(ARG_NO_QT)
        return()
    endif()

    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PUBLIC Qt5::Widgets)
        target_precompile_headers(${name} REUSE_FROM pch_widgets)
    else()
        target_link_libraries(${name} PUBLIC Qt5::Gui)
        target_precompile_headers(${name} REUSE_FROM pch_core)
    endif()
endfunction()

# What a user step's library links: the headers. The code behind them comes from the program.
add_library(stepboard_plugin INTERFACE)
target_include_directories(stepboard_plugin INTERFACE ${PROJECT_SOURCE_DIR}/stepboard)
target_link_libraries(stepboard_plugin INTERFACE Qt5::Widgets)

# Lets user steps find in `program` all of the engine and what is below it, also what it does not use itself.
function(stepboard_host_plugins program)
    set(exported engine project seismic devices base numerics)
    target_link_libraries(${program} PRIVATE ${exported})
    set_target_properties(${program} PROPERTIES ENABLE_EXPORTS ON)
    foreach(library IN LISTS exported)
        set_target_properties(${program} PROPERTIES LINK_LIBRARY_OVERRIDE_${library} WHOLE_ARCHIVE)
    endforeach()
endfunction()

# `program`, which catches SIGINT and SIGTERM as a stop, is started by a launcher of its own name: the
# program itself is built beside it as `program`.bin, so that its folder, where it finds its plugins, is
# the same. The launcher is linked statically and without the C library, instrumented by no sanitizer, so
# that it blocks both signals at the process's first instruction. With INSTALL, both go to the folder named.
# Where the launcher does not know the system's calls, the program is built under its own name.
function(stepboard_launched_program program)
    cmake_parse_arguments(ARG "" "INSTALL" "" ${ARGN})
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|aarch64|arm64)$")
        if(ARG_INSTALL)
            install(TARGETS ${program} RUNTIME DESTINATION ${ARG_INSTALL})
        endif()
        return()
    endif()
    set(launcher ${program}_launcher)
    add_executable(${launcher} ${PROJECT_SOURCE_DIR}/stepboard/launcher/Launcher.cpp)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME ${program}.bin)
    set_target_properties(${launcher} PROPERTIES
        OUTPUT_NAME ${program}
        POSITION_INDEPENDENT_CODE OFF
        COMPILE_OPTIONS "-Wall;-Wextra;-ffreestanding;-fno-builtin;-fno-exceptions;-fno-rtti;-fno-stack-protector;-fno-asynchronous-unwind-tables"
        LINK_OPTIONS "-static;-nostdlib;-nostartfiles")
    target_compile_definitions(${launcher} PRIVATE STEPBOARD_PROGRAM_SUFFIX=".bin")
    # Building the program builds what starts it.
    add_dependencies(${program} ${launcher})
    if(ARG_INSTALL)
        install(TARGETS ${program} ${launcher} RUNTIME DESTINATION ${ARG_INSTALL})
    endif()
endfunction()

# The folders below stepboard/ whose headers `library` may include: its own, and those of all that it uses.
function(stepboard_allowed_folders library result)
    get_target_property(folder ${library} SOURCE_DIR)
    file(RELATIVE_PATH folders ${PROJECT_SOURCE_DIR}/stepboard ${folder})
    get_target_property(uses ${library} STEPBOARD_USES)
    list(FILTER uses EXCLUDE REGEX "::")
    foreach(used IN LISTS uses)
        stepboard_allowed_folders(${used} below)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${result} ${folders} PARENT_SCOPE)
endfunction()

# Adds the test `layers` over the libraries defined so far.
function(stepboard_check_layers)
    get_property(libraries GLOBAL PROPERTY STEPBOARD_LIBRARIES)
    set(layers "set(root \"${PROJECT_SOURCE_DIR}/stepboard\")\nset(libraries ${libraries})\n")
    foreach(library IN LISTS libraries)
        stepboard_allowed_folders(${library} folders)
        list(GET folders 0 own)
        string(APPEND layers "set(folder_${library} ${own})\nset(allowed_${library} ${folders})\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/Layers.cmake "${layers}")
    add_test(NAME layers COMMAND ${CMAKE_COMMAND} -D LAYERS=${PROJECT_BINARY_DIR}/Layers.cmake
                                 -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
endfunction()
