# cmake -DSOURCE=file -DDESTINATION=file -DRUN_PATH=paths -P copy_with_run_path.cmake
# Copies a binary and gives the copy the run path of where it is installed ("" removes it).
file(COPY_FILE "${SOURCE}" "${DESTINATION}")
if(RUN_PATH)
  file(RPATH_SET FILE "${DESTINATION}" NEW_RPATH "${RUN_PATH}")
else()
  file(RPATH_REMOVE FILE "${DESTINATION}")
endif()
