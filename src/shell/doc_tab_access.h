#pragma once

namespace vrs {

// Makes the document tabs known to screen readers and other assistive
// tools: each tab by the name of its document (the file name, where it has
// one), with the actions "press" (bring the document to the front) and
// "close" (close it, with the same question as any other way), and the close
// boxes as buttons named after their documents.  Installed once per program.
void InstallDocTabAccessibility();

} // namespace vrs
