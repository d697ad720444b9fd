/*
 * Gives the short text of an error, rethrowing an exception pointer to reach the object inside.
 */
#include "QuillmarkAll/os/errors/Results.h"

namespace qm {

std::string errorCaseText(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->caseText();
    return debugQuoted(error.what());
}

std::string errorCaseText(const AnyError& error) {
    // Answered first because rethrow_exception must not be given a null pointer.
    if (!error) return "<nil>";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorCaseText(e);
    } catch (...) {
        return "unknown";
    }
}

}  // namespace qm
