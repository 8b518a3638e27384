# The hardening Debian builds its own packages with: a position independent
# executable, full RELRO with immediate binding, the stack protector, the
# fortified C library calls and format checks. The flags are those of
# dpkg-buildflags with every hardening feature on, less those it gives with
# every feature off (optimisation, debug information, file prefix maps: the
# build type sets those). Without dpkg-buildflags, the same flags as written
# out below.
#
# The sanitizer and fuzzing builds use their own instrumentation instead:
# fortified calls and the stack protector only get in its way.
option(FERROWISP_HARDEN "Build with the hardening flags of Debian packages" ON)

set(FERROWISP_HARDENED OFF)
if(NOT FERROWISP_HARDEN OR FERROWISP_SANITIZE OR FERROWISP_FUZZ)
    return()
endif()
set(FERROWISP_HARDENED ON)

set(hardening_CPPFLAGS -D_FORTIFY_SOURCE=2)
set(hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
set(hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)

find_program(FERROWISP_DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(FERROWISP_DPKG_BUILDFLAGS)
if(FERROWISP_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        foreach(features all none)
            set(maint hardening=+all)
            if(features STREQUAL none)
                set(maint hardening=-all)
            endif()
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${maint}
                        ${FERROWISP_DPKG_BUILDFLAGS} --get ${kind}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
            endif()
            separate_arguments(flags_${features} UNIX_COMMAND "${flags}")
        endforeach()
        list(REMOVE_ITEM flags_all ${flags_none})
        set(hardening_${kind} ${flags_all})
    endforeach()
    message(STATUS "Hardening flags from dpkg-buildflags")
endif()
string(REPLACE ";" " " shown "${hardening_CPPFLAGS};${hardening_CXXFLAGS};${hardening_LDFLAGS}")
message(STATUS "Hardening: ${shown}")

# _FORTIFY_SOURCE only works, and glibc only accepts it, with optimisation.
set(optimised "$<NOT:$<CONFIG:Debug>>")
foreach(flag ${hardening_CPPFLAGS})
    add_compile_options("$<${optimised}:${flag}>")
endforeach()
add_compile_options(${hardening_CXXFLAGS})
add_link_options(${hardening_LDFLAGS})

# Qt is built with reduced relocations: code using it must be compiled with
# -fPIC, and -fPIE would be refused (which rules out CMake's own
# POSITION_INDEPENDENT_CODE for executables). The program is then linked
# as a PIE explicitly, whatever the compiler's default.
add_compile_options(-fPIC)
set(FERROWISP_PIE_LINK_OPTIONS -pie)
