# cmake -DIN=utf8.txt -DOUT=out.txt -DICONV=iconv -P cp932_crlf.cmake
# Writes IN with CRLF line ends in code page 932; fails on a character CP932 lacks.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT}.crlf "${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP932 ${OUT}.crlf OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE rc)
file(REMOVE ${OUT}.crlf)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "iconv could not convert ${IN} to CP932")
endif()
file(RENAME ${OUT}.tmp ${OUT})
