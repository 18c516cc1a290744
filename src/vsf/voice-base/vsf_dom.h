#pragma once
// A small XML document model in which every writer of the voice library
// builds its part of a voice file.
//
// Five handle classes: copying a handle shares the node it refers to; the
// tree lives as long as any handle on it. A node created by a document
// belongs to it but stands nowhere until appended; appending a node that has
// a parent moves it (also out of another document). Operations on a null
// handle do nothing and give null or empty results; nothing throws but
// allocation failures.
//
// Texts cross the model as UTF-8 std::string, read up to their first zero
// byte. Serialisation (ToString) writes the tree the way the Qt DOM writes
// it: one element per line indented by `indent` blanks per level, an element
// with text content on one line, an element without children as "<a/>", and
// markup characters escaped. Bytes that XML cannot hold are not written: an
// invalid UTF-8 sequence becomes U+FFFD and a control character other than
// TAB, LF and CR is dropped, so a written file always reads back.

#include <cstdint>
#include <memory>
#include <string>

namespace VSF {

namespace dom_detail {
struct NODE;
}

class DOM_DOCUMENT;
class DOM_ELEMENT;

// Each handle holds a counted reference on its node (the count is shared
// with the node's parent, which holds one on each child).
class DOM_NODE {
public:
    DOM_NODE() = default;
    DOM_NODE(const DOM_NODE &other);
    DOM_NODE(DOM_NODE &&other) noexcept;
    DOM_NODE &operator=(const DOM_NODE &other);
    DOM_NODE &operator=(DOM_NODE &&other) noexcept;
    ~DOM_NODE();
    bool IsNullNode() const;

private:
    friend class DOM_DOCUMENT;
    friend class DOM_ELEMENT;
    dom_detail::NODE *node_ = nullptr;
};

class DOM_TEXT {
public:
    DOM_TEXT() = default;
    DOM_TEXT(const DOM_TEXT &other);
    DOM_TEXT(DOM_TEXT &&other) noexcept;
    DOM_TEXT &operator=(const DOM_TEXT &other);
    DOM_TEXT &operator=(DOM_TEXT &&other) noexcept;
    ~DOM_TEXT();
    bool IsNullNode() const;

private:
    friend class DOM_DOCUMENT;
    friend class DOM_ELEMENT;
    dom_detail::NODE *node_ = nullptr;
};

class DOM_PROCESSING_INSTRUCTION {
public:
    DOM_PROCESSING_INSTRUCTION() = default;
    DOM_PROCESSING_INSTRUCTION(const DOM_PROCESSING_INSTRUCTION &other);
    DOM_PROCESSING_INSTRUCTION(DOM_PROCESSING_INSTRUCTION &&other) noexcept;
    DOM_PROCESSING_INSTRUCTION &operator=(const DOM_PROCESSING_INSTRUCTION &other);
    DOM_PROCESSING_INSTRUCTION &operator=(DOM_PROCESSING_INSTRUCTION &&other) noexcept;
    ~DOM_PROCESSING_INSTRUCTION();
    bool IsNullNode() const;

private:
    friend class DOM_DOCUMENT;
    dom_detail::NODE *node_ = nullptr;
};

class DOM_ELEMENT {
public:
    DOM_ELEMENT() = default;
    DOM_ELEMENT(const DOM_ELEMENT &other);
    DOM_ELEMENT(DOM_ELEMENT &&other) noexcept;
    DOM_ELEMENT &operator=(const DOM_ELEMENT &other);
    DOM_ELEMENT &operator=(DOM_ELEMENT &&other) noexcept;
    ~DOM_ELEMENT();
    bool IsNullNode() const;

    // Sets (or replaces) an attribute; numbers are written in decimal.
    void SetAttribute(const std::string &name, const std::string &value);
    void SetAttribute(const std::string &name, std::int32_t value);
    void SetAttribute(const std::string &name, std::uint32_t value);
    // The attribute's value; empty when absent.
    std::string Attribute(const std::string &name) const;
    // The tag name; empty for a null element.
    std::string TagName() const;

    // Appends `child` as the last child. A null result when nothing was
    // appended (a null handle, or `child` is this element or one of its
    // ancestors).
    DOM_NODE AppendChild(const DOM_ELEMENT &child);
    DOM_NODE AppendChild(const DOM_TEXT &child);

    // The first child element (of any name, or of `name`); null when none.
    DOM_ELEMENT FirstChildElement(const std::string &name = std::string()) const;
    // The next sibling element (of any name, or of `name`); null when none.
    DOM_ELEMENT NextSiblingElement(const std::string &name = std::string()) const;
    // The concatenated text of the element's direct text children.
    std::string Text() const;

private:
    friend class DOM_DOCUMENT;
    dom_detail::NODE *node_ = nullptr;
};

class DOM_DOCUMENT {
public:
    // A new document; copies of this handle share it (and its Clear).
    DOM_DOCUMENT();
    DOM_DOCUMENT(const DOM_DOCUMENT &other);
    DOM_DOCUMENT(DOM_DOCUMENT &&other) noexcept;
    DOM_DOCUMENT &operator=(const DOM_DOCUMENT &other);
    DOM_DOCUMENT &operator=(DOM_DOCUMENT &&other) noexcept;
    ~DOM_DOCUMENT();
    bool IsNullNode() const;

    // The first create operation on a null (new or cleared) document starts
    // a new, empty document. A name with a prefix ("uvf:voiceData") is an
    // ordinary name.
    DOM_ELEMENT CreateElement(const std::string &name);
    DOM_TEXT CreateTextNode(const std::string &text);
    DOM_PROCESSING_INSTRUCTION CreateProcessingInstruction(const std::string &target, const std::string &data);
    // Appends to `parent` a new element `name` (a null name is an empty one)
    // holding the one text `text`: what CreateElement, CreateTextNode and
    // two AppendChild calls make, in one node and without handles.
    void AppendTextElement(DOM_ELEMENT &parent, const char *name, const std::string &text);

    DOM_NODE AppendChild(const DOM_ELEMENT &child);
    DOM_NODE AppendChild(const DOM_TEXT &child);
    DOM_NODE AppendChild(const DOM_PROCESSING_INSTRUCTION &child);

    // The first child element of the document (its root after a header and
    // a root were appended); null when none.
    DOM_ELEMENT FirstChildElement() const;
    DOM_ELEMENT RootElement() const;

    // Drops all content: the document becomes null, for every handle that
    // shares it. It can be built again from nothing.
    void Clear();

    // The document as XML text, each level indented by `indent` blanks (-1:
    // no line breaks at all).
    std::string ToString(std::int32_t indent) const;
    // Writes ToString(indent) to `path`, replacing the file. Writes aside
    // and renames, so a failed write leaves any old file as it was. Nothing
    // is reported; false when the file could not be written.
    bool WriteXml(const std::string &path, std::uint32_t indent) const;

private:
    // The document node; it stays while a handle shares it, and is null
    // (no content) until the first create operation and after Clear.
    dom_detail::NODE *node_ = nullptr;
};

}  // namespace VSF
