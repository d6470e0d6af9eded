# The program's icon: PNGs at the hicolor theme's sizes, drawn from assets/ by rsvg-convert
# at build time, so that only the SVG is kept in the repository.
set(ML_ID_APP "example.vadora.MappaLavori")
set(ML_LATI_ICONA 16 24 32 48 64 128 256)
set(ML_ICONA_SVG "${PROJECT_SOURCE_DIR}/assets/${ML_ID_APP}.svg")
set(ML_ICONE_DIR "${PROJECT_BINARY_DIR}/icone")

find_program(ML_RSVG_CONVERT rsvg-convert REQUIRED)

# ml_icone(<target>): builds the PNGs before <target> and embeds them into it as
# icona_<size> / icona_<size>_end.
function(ml_icone target)
  set(png "")
  foreach(lato ${ML_LATI_ICONA})
    set(out "${ML_ICONE_DIR}/${lato}x${lato}/apps/${ML_ID_APP}.png")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${ML_ICONE_DIR}/${lato}x${lato}/apps"
      COMMAND ${ML_RSVG_CONVERT} --width ${lato} --height ${lato} --format png --output "${out}" "${ML_ICONA_SVG}"
      DEPENDS "${ML_ICONA_SVG}"
      COMMENT "Icon ${lato}x${lato}"
      VERBATIM)
    list(APPEND png "${out}")
    ml_embed_file(${target} icona_${lato} "${out}")
  endforeach()
  add_custom_target(icone ALL DEPENDS ${png})
  add_dependencies(${target} icone)
endfunction()
