# Installs the build into PREFIX and checks that everything stands where the program looks for it.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()

foreach(path bin/jobrun Docs/index.html Docs/NoDocumentation.html Docs/flowfiles.html Docs/FilteringSteps.html
             "SegyFormats/SEGY Standard.xml" ColorScaleFormats/time.xml ProjectFiles)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "The installation has no ${path}")
    endif()
endforeach()
file(GLOB pages ${PREFIX}/Docs/*.html)
file(GLOB built ${BUILD}/Docs/*.html)
list(LENGTH pages installed)
list(LENGTH built made)
if(NOT installed EQUAL made)
    message(FATAL_ERROR "The installation has ${installed} help pages of the ${made} built")
endif()
file(REMOVE_RECURSE ${PREFIX})
