# Warnings for our own targets only; third-party headers come in as SYSTEM.
# VELUMI_WERROR (on in CI) turns them into errors.
function(velumi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VELUMI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
