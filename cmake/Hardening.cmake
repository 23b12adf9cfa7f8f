# The hardening a distribution gives the programs it ships, for the builds users get (the Debian
# package and `cmake --install`). The sanitizer and fuzz builds go without it: their own
# instrumentation checks more than this does, and _FORTIFY_SOURCE's wrappers hide from
# AddressSanitizer the calls it intercepts.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(WIN32)
  # The image may be loaded anywhere in the whole 64-bit address space (ASLR), and its data is
  # never run (DEP).
  add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
  return()
endif()

# A position-independent executable, so that the program itself is loaded at a random address.
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# The C library's checked string and memory functions need the optimiser to know the sizes.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
check_cxx_compiler_flag(-fcf-protection NOCTA_HAVE_CF_PROTECTION)
if(NOCTA_HAVE_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# The relocations are made read-only once the program is loaded, all of them at once.
add_link_options(LINKER:-z,relro LINKER:-z,now)

# What the compiler writes of itself into .comment tells a user nothing: a program that users get
# drops it once linked, so that it is gone from every install, stripped or not.
function(nocta_harden_program target)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment "$<TARGET_FILE:${target}>"
                     VERBATIM)
endfunction()
