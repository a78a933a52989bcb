# Warning set applied to every project target (not to third-party code).
function(veskara_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
endfunction()
