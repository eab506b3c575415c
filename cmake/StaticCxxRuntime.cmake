# The C++ runtime linked into a short-lived command-line program: loading and relocating the
# shared one costs a millisecond of every run. Not under the sanitizers, which replace parts of
# it.
function(vyn_link_cxx_runtime_statically target)
  if(NOT VYN_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
