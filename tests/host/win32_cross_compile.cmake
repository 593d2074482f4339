# Cross-compiles the Windows-only parts of the program with MinGW-w64 and links them into a throwaway
# DLL, so that every Win32 call they make must exist in the import libraries the program links:
# host/window_system_win32.cpp with its headers, the app library's entry with its export macro, and
# the executable's resource script (icon, manifest, version block).
#   cmake -DSOURCE_DIR=... -DRESOURCE_SCRIPT=... -DLIBRARIES=a,b,... -DWORK_DIR=... -P win32_cross_compile.cmake
foreach(var SOURCE_DIR RESOURCE_SCRIPT LIBRARIES WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not given")
    endif()
endforeach()

find_program(CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(WINDRES NAMES x86_64-w64-mingw32-windres)
find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(NOT CXX OR NOT WINDRES OR NOT OBJDUMP)
    message(FATAL_ERROR "The MinGW-w64 cross compiler is missing: scripts/install-deps.sh --tests installs "
        "g++-mingw-w64-x86-64-posix (./test.sh does).")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${out}${err}")
    endif()
    message(STATUS "${what}: done")
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

# The flags of the program's own build, with the wide-character Win32 names that Qt's targets on
# Windows choose.
set(flags -std=c++20 -Wall -Wextra -Wpedantic -Werror -DUNICODE -D_UNICODE -I${SOURCE_DIR})
run("Compiling host/window_system_win32.cpp"
    ${CXX} ${flags} -c ${SOURCE_DIR}/host/window_system_win32.cpp -o ${WORK_DIR}/window_system_win32.o)
run("Compiling the app entry"
    ${CXX} ${flags} -c ${SOURCE_DIR}/tests/host/win32_app_entry.cpp -o ${WORK_DIR}/app_entry.o)
run("Compiling the resource script"
    ${WINDRES} --input-format=rc --output-format=coff -i ${RESOURCE_SCRIPT} -o ${WORK_DIR}/resources.o)

# The compiler driver adds user32, advapi32 and shell32 of its own accord; with only kernel32 (which
# every Windows program gets) left to it, each call must be found in the libraries given here.
file(WRITE ${WORK_DIR}/only-kernel32.specs "*lib:\n%{!no-pthread:-lpthread} -lkernel32\n\n")
string(REPLACE "," ";" libraries "${LIBRARIES}")
list(TRANSFORM libraries PREPEND "-l")
run("Linking against ${LIBRARIES}"
    ${CXX} -specs=${WORK_DIR}/only-kernel32.specs -shared -Wl,--exclude-all-symbols -o ${WORK_DIR}/check.dll
    ${WORK_DIR}/window_system_win32.o ${WORK_DIR}/app_entry.o ${WORK_DIR}/resources.o ${libraries})

# The engine finds the entry by its name in the DLL's export table. The linker exports nothing of its
# own accord (--exclude-all-symbols, as Microsoft's linker does): the export macro has to.
run("Reading the exports" ${OBJDUMP} -p ${WORK_DIR}/check.dll)
if(NOT run_output MATCHES "\\] velmora_app_entry\n")
    message(FATAL_ERROR "check.dll does not export velmora_app_entry:\n${run_output}")
endif()
