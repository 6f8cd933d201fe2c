#pragma once

#include <string>
#include <vector>

namespace host {

// Desktop programs started for the platform's facilities (the opener, the
// handler registry, the notifier). The first argument names the program,
// looked up on PATH unless it holds a "/"; the arguments reach it as they
// are, never through a shell. Its standard input, output and error are
// /dev/null unless said otherwise, so that nothing it prints reaches the
// terminal.

// Starts the program and returns without waiting; a thread of its own waits
// for it to end and logs a failure status. False, with the reason, when it
// could not be started.
bool startProgram(const std::vector<std::string>& arguments, std::string* error);

// Runs the program to its end, for at most `seconds` (it is then killed), and
// gives its standard output. False, with the reason, when it could not be
// started, did not end in time or ended with a failure status.
bool runProgram(const std::vector<std::string>& arguments, double seconds, std::string* output,
                std::string* error);

// What posix_spawn takes: the strings stay owned by the caller's vector.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments);

// How a child that waitpid reported ended, for a log line ("ended with status 1").
std::string describeStatus(int status);

// Whether the program can be started: an executable file at its path, or on PATH.
bool canStartProgram(const std::string& program);

}  // namespace host
