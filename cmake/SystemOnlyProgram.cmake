# Links a Windows program without the C runtime: our own entry
# (app/entry.cpp, which calls WinMain) and memory functions, the compiler's
# support library (64-bit division, stack probes) and the system's KERNEL32
# and USER32, nothing else. The link writes a map, and the program is kept
# only when that map shows nothing that the runtime's start-up would have had
# to run: no dynamic initialisers, no thread-local data.
function(quillmere_system_only_program target)
    set(map $<TARGET_FILE_DIR:${target}>/${target}.map)
    target_link_libraries(${target} PRIVATE quillmere_system_only)
    target_link_options(${target} PRIVATE -nostartfiles -nostdlib
        # i686 symbols carry a leading underscore.
        -Wl,-e,_quillmere_entry
        -Wl,-Map=${map})
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check_startup_free.py
            ${map} $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()
