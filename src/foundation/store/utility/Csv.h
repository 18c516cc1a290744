#pragma once
// Delimiter-separated records held as one text. A field is addressed by the
// offset of its first character; `none` stands after the last field. There is
// no quoting, escaping or trimming: a field simply runs to the next delimiter.

#include <istream>
#include <string>

namespace Database {
namespace Utility {
namespace Csv {

template <typename CharT, typename Syntax>
class BasicRecord {
public:
    using StringType = std::basic_string<CharT>;
    using Position = typename StringType::size_type;
    static constexpr Position none = StringType::npos;
    static constexpr CharT delimiter = Syntax::delimiter;

    // Reading and stepping over a record that someone else holds.
    class ConstIterator {
    public:
        ConstIterator(const StringType *record, Position position)
            : record_(record), position_(position)
        {
        }

        // The field at `position`: empty at or past the end of the record.
        static StringType value(const StringType &record, Position position)
        {
            if (position == none || position >= record.size())
                return StringType();
            const Position stop = record.find(delimiter, position);
            return record.substr(position, stop == none ? none : stop - position);
        }

        // One past the next delimiter at or after `position`; none when no
        // delimiter follows.
        static Position next(const StringType &record, Position position)
        {
            if (position == none)
                return none;
            const Position stop = record.find(delimiter, position);
            return stop == none ? none : stop + 1;
        }

        StringType operator*() const { return value(*record_, position_); }
        ConstIterator &operator++()
        {
            position_ = next(*record_, position_);
            return *this;
        }
        Position position() const { return position_; }
        bool operator==(const ConstIterator &other) const { return position_ == other.position_; }
        bool operator!=(const ConstIterator &other) const { return !(*this == other); }

    protected:
        const StringType *record_;
        Position position_;
    };

    // Writing: assigning a text replaces the field at the position, or, at
    // `none`, appends it (after a delimiter unless the record is empty).
    class Iterator : public ConstIterator {
    public:
        Iterator(StringType *record, Position position)
            : ConstIterator(record, position), text_(record)
        {
        }

        Iterator &operator=(const StringType &text)
        {
            if (this->position_ == none) {
                if (!text_->empty())
                    text_->push_back(delimiter);
                text_->append(text);
                return *this;
            }
            const Position stop = text_->find(delimiter, this->position_);
            const Position length = stop == none ? text_->size() - this->position_ : stop - this->position_;
            text_->replace(this->position_, length, text);
            return *this;
        }
        Iterator &operator++()
        {
            ConstIterator::operator++();
            return *this;
        }

    private:
        StringType *text_;
    };

    BasicRecord() = default;
    explicit BasicRecord(const StringType &text) : text_(text) {}

    // Iterators point into the record's text, so a temporary record has none.
    ConstIterator begin() const & { return ConstIterator(&text_, 0); }
    ConstIterator end() const & { return ConstIterator(&text_, none); }
    ConstIterator begin() const && = delete;
    ConstIterator end() const && = delete;
    Iterator at(Position position) { return Iterator(&text_, position); }
    // Appends one field by the writing rule.
    BasicRecord &append(const StringType &field)
    {
        at(none) = field;
        return *this;
    }

    const StringType &str() const { return text_; }
    StringType &str() { return text_; }

private:
    StringType text_;
};

// Line reading shared by the list and table blobs: lines end at a line feed
// (the last may lack one), bytes are kept as they are, empty lines skipped.
class File {
public:
    class Iterator {
    public:
        Iterator() = default;
        explicit Iterator(std::istream *in) : in_(in) { increment(); }

        const std::string &operator*() const { return line_; }
        Iterator &operator++()
        {
            increment();
            return *this;
        }
        bool atEnd() const { return in_ == nullptr; }
        bool operator==(const Iterator &other) const { return atEnd() && other.atEnd(); }
        bool operator!=(const Iterator &other) const { return !(*this == other); }

    private:
        void increment()
        {
            if (in_ == nullptr || !in_->good()) {
                in_ = nullptr;
                return;
            }
            line_.clear();
            while (in_->good() && line_.empty())
                std::getline(*in_, line_, '\n');
            if (line_.empty())
                in_ = nullptr;
        }

        std::istream *in_ = nullptr;
        std::string line_;
    };

    explicit File(std::istream &in) : in_(&in) {}
    Iterator begin() const { return Iterator(in_); }
    Iterator end() const { return Iterator(); }

private:
    std::istream *in_;
};

} // namespace Csv
} // namespace Utility
} // namespace Database
