# "Sanitize": AddressSanitizer + UndefinedBehaviorSanitizer, used by the test command.
# -g1 (line tables only) is all the sanitizers' reports need for file:line in
# every frame, at about a fifth less compile time than full debug information.
# -Og compiles the instrumented test files about a third faster than -O1 and
# still optimises, so the tests run at much the same speed.
set(_san_flags "-Og -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined")
set(CMAKE_C_FLAGS_SANITIZE "${_san_flags}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_SANITIZE "${_san_flags}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_C_FLAGS_SANITIZE CMAKE_CXX_FLAGS_SANITIZE
                 CMAKE_EXE_LINKER_FLAGS_SANITIZE CMAKE_SHARED_LINKER_FLAGS_SANITIZE)
set(CMAKE_CONFIGURATION_TYPES Debug Release RelWithDebInfo Sanitize)
