# ml_embed_file(<target> <symbol> <file>): links the bytes of <file> into <target>.
# C++ side:  extern "C" const unsigned char <symbol>[]; extern "C" const unsigned char <symbol>_end[];
# The assembler's .incbin keeps large font files out of the compiler.
enable_language(ASM)
function(ml_embed_file target symbol file)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  set(pila "")
  if(NOT WIN32)
    # ELF objects must say they need no executable stack.
    set(pila ".section .note.GNU-stack,\"\",@progbits\n")
  endif()
  file(WRITE "${out}.in"
    "${pila}.section .rodata\n.global ${symbol}\n.global ${symbol}_end\n.balign 16\n${symbol}:\n.incbin \"${file}\"\n${symbol}_end:\n.byte 0\n")
  configure_file("${out}.in" "${out}" COPYONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
