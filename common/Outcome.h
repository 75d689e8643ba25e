// What an operation of the core came to: done, or why not. The front ends decide how to tell
// the user (a message box, a line on standard error and an exit code).
#pragma once

namespace outcome {

enum class Kind {
    Done,
    AccessDenied,   // the platform refused with error 5: administrator rights are needed
    NotFound,       // no such entry, key or file
    Exists,         // there is one of that name already
    Changed,        // it is no longer what was read: something else changed it meanwhile
    BadName,        // not a name an entry can have
    NotExecutable,  // the file is not an executable
    RefusedFile,    // a file the program will not use: a backup that names keys outside the menu
    NotStarted,     // a program could not be started
    Failed,         // any other failure, with the platform's code where it gave one
};

}  // namespace outcome

struct Outcome {
    outcome::Kind kind = outcome::Kind::Done;
    long code = 0;  // the platform's error code, where it gave one

    bool Done() const { return kind == outcome::Kind::Done; }

    // A registry or process call's status: 0 done, 5 access denied, 2 and 3 not found, any other
    // a failure with its code.
    static Outcome FromStatus(long status) {
        switch (status) {
            case 0:
                return Outcome{};
            case 5:
                return Outcome{outcome::Kind::AccessDenied, status};
            case 2:
            case 3:
                return Outcome{outcome::Kind::NotFound, status};
            default:
                return Outcome{outcome::Kind::Failed, status};
        }
    }
    static Outcome Of(outcome::Kind kind) { return Outcome{kind, 0}; }
};
