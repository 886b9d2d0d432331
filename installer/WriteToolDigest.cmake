# Writes the removal tool's SHA-256 digest into a source file of MiraboHelper:
#   cmake -DTOOL=<deleteFW> -DOUTPUT=<file.cpp> -P WriteToolDigest.cmake
file(SHA256 ${TOOL} digest)
file(WRITE ${OUTPUT}.new
  "// Generated when the removal tool was built.\n"
  "extern const char* const kRemovalToolDigest;\n"
  "const char* const kRemovalToolDigest = \"${digest}\";\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
