/*
 * Turns a text field into a read-only label through four setters.
 */
#include "NSTextField+Quillmark.h"

namespace qmmac {

const std::shared_ptr<ns::TextField>& setupAsLabel(const std::shared_ptr<ns::TextField>& field) {
    field->setBezeled(false);
    field->setEditable(false);
    field->setDrawsBackground(false);
    field->setSelectable(true);
    return field;
}

}  // namespace qmmac
