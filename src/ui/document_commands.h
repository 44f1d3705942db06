#pragma once

namespace vrs {

class Prompt;
class TfmBaseMDI;

// What a document window's "Прочитать" and "Записать" reach.  The main
// window implements it over the programmer, so the document windows link no
// device or serial code.  Failures are raised as ECommandError; the window
// runs each call under the command guard with this prompt.
class DocumentCommands {
public:
    virtual ~DocumentCommands() = default;

    virtual Prompt &UserPrompt() const = 0;
    // Reads the configuration of the window's device type from a device and
    // loads it into that window only.
    virtual void ReadInto(TfmBaseMDI &window) = 0;
    // Writes the window's document into a device of its type.
    virtual void WriteFrom(TfmBaseMDI &window) = 0;
};

} // namespace vrs
