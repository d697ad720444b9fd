// The errors of the file-manager utilities: five kinds, each carrying its whole message.
// The type adds no description of its own: the message is what people read.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"

#include <string>

namespace qm {

// Describes a failed file operation by a kind and a message. The named factories pair a message
// with the matching kind, and the constructor hands the base class a finished description built
// with caseTextOf(). caseText() builds the case part again from the stored fields, so the two
// agree as long as both use that helper.
class QuillmarkFileManagerError : public Error {
public:
    enum class Kind { couldNotCreateDirectory, fileAlreadyExists, fileNotFound, failedToCopy, errorDeletingPath };

    // The base is initialised before the fields, so the description is built from the parameters
    // while message is still whole; message_ takes it by move only afterwards.
    QuillmarkFileManagerError(Kind kind, std::string message)
        : Error(composeProper("QuillmarkFileManagerError", caseTextOf(kind, message), std::nullopt)), kind_(kind),
          message_(std::move(message)) {}

    static QuillmarkFileManagerError couldNotCreateDirectory(std::string m) { return {Kind::couldNotCreateDirectory, std::move(m)}; }
    static QuillmarkFileManagerError fileAlreadyExists(std::string m) { return {Kind::fileAlreadyExists, std::move(m)}; }
    static QuillmarkFileManagerError fileNotFound(std::string m) { return {Kind::fileNotFound, std::move(m)}; }
    static QuillmarkFileManagerError failedToCopy(std::string m) { return {Kind::failedToCopy, std::move(m)}; }
    static QuillmarkFileManagerError errorDeletingPath(std::string m) { return {Kind::errorDeletingPath, std::move(m)}; }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }

    std::string typeName() const override { return "QuillmarkFileManagerError"; }
    // The case with its message, such as fileNotFound("Source file not found: …").
    std::string caseText() const override { return caseTextOf(kind_, message_); }

    static const char* caseName(Kind kind) {
        switch (kind) {
            case Kind::couldNotCreateDirectory: return "couldNotCreateDirectory";
            case Kind::fileAlreadyExists: return "fileAlreadyExists";
            case Kind::fileNotFound: return "fileNotFound";
            case Kind::failedToCopy: return "failedToCopy";
            case Kind::errorDeletingPath: return "errorDeletingPath";
        }
        // Reached only by a Kind value cast from a number outside the enumerators.
        return "unknown";
    }

private:
    // Static because the constructor calls it before kind_ and message_ exist.
    static std::string caseTextOf(Kind kind, const std::string& message) {
        return std::string(caseName(kind)) + "(" + debugQuoted(message) + ")";
    }

    Kind kind_;
    std::string message_;
};

}  // namespace qm
