#pragma once

class QWidget;

namespace vrs {

// Gives every control inside the window a name a screen reader can read,
// where the window did not give one itself:
// - a label next to a field (the same form or grid row, or the next place in
//   a row or column of controls) becomes the field's buddy, and the field
//   takes the label's text as its name, so "Наименование :" names the name
//   field rather than the group box around it; a button keeps the name its
//   own caption gives it, and a label without a word (the dots of an
//   address) names nothing;
// - a list or tree is named after the named control it is part of, the page
//   it fills alone, or else its first column;
// - a button that shows only a picture is named after its hint.
void NameControls(QWidget *root);

} // namespace vrs
