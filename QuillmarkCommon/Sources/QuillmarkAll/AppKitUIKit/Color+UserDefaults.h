// Colours in user defaults. A colour is stored as a binary property list of exactly
// two entries, "model" (the colour-space model's name: "rgb" or "gray") and
// "components" (four numbers for RGB, white and alpha for grey); a catalogue colour is
// stored as its RGB appearance. Reading accepts that shape and nothing else, so no
// stored data can make the reader build objects of other kinds; anything else prints
// "📮📮📮 Error: " with the reason and reads as none.
#pragma once

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "coregraphics/appkit/Color.h"

#include <optional>
#include <string>

namespace qm {

// None when nothing or no data is stored under the key, or the data is no stored colour.
ns::ColorPtr qmColorForKey(const Defaults& defaults, const std::string& key);
ns::ColorPtr qmColorForKey(const std::string& key);
// Stores the colour; none removes the key.
void qmSetColor(Defaults& defaults, const ns::ColorPtr& color, const std::string& key);
void qmSetColor(const ns::ColorPtr& color, const std::string& key);

// QuillmarkUserDefaults.colorForKey: none while the ignore-state switch is on, else
// qmColorForKey on the standard store; QuillmarkUserDefaults.setColor stores whatever
// the switch says.
ns::ColorPtr colorForKey(const std::string& key);
void setColor(const ns::ColorPtr& color, const std::string& key);

// The stored form of a colour, and the colour of a stored form (none, with the reason,
// when the data is not exactly that shape).
ns::Data colorArchive(const ns::Color& color);
ns::ColorPtr colorFromArchive(const ns::Data& data, std::string& reason);

}  // namespace qm
