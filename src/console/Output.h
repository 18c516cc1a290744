#pragma once
// The dispatcher's output stream. It hands every character on to the stream
// the console writes to (or drops it when there is none), and it holds what a
// running command said it changed, which the dispatcher prints in the
// command's final "done:" line.

#include <ostream>
#include <streambuf>
#include <string>

namespace CLI {

class Output : public std::ostream {
public:
    // Null: everything written is dropped.
    explicit Output(std::ostream *target);
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // What the running command changed, for its "done:" line. Set by the
    // command, taken by the dispatcher when the command returns.
    void setChange(const std::string &change);
    // The change set since the last take, and whether there was one.
    bool takeChange(std::string *change);

    // The dispatcher's stream behind `out`, or null when `out` is another.
    static Output *of(std::ostream &out);

private:
    struct Buffer : std::streambuf {
        std::ostream *target = nullptr;
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char *text, std::streamsize count) override;
        int sync() override;
    };

    Buffer m_buffer;
    bool m_hasChange = false;
    std::string m_change;
};

} // namespace CLI
