#include "vsf_dom.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

namespace VSF {

namespace dom_detail {

enum class KIND { DOCUMENT, ELEMENT, TEXT, PROCESSING_INSTRUCTION };

struct NODE : std::enable_shared_from_this<NODE> {
    explicit NODE(KIND k) : kind(k) {}

    KIND kind;
    std::string name;   // tag name or processing-instruction target
    std::string value;  // text or processing-instruction data
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::shared_ptr<NODE>> children;
    std::weak_ptr<NODE> parent;
};

using NODE_PTR = std::shared_ptr<NODE>;

namespace {

// The text as the caller meant it: up to its first zero byte.
std::string CText(const std::string &text)
{
    return std::string(text.c_str());
}

// Replaces invalid UTF-8 by U+FFFD and drops the control characters that
// XML 1.0 cannot hold.
std::string Sanitised(const std::string &in)
{
    static const char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    const auto *s = reinterpret_cast<const unsigned char *>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        }
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (valid) {
            const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
            const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
            const bool nonCharacter = code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
            valid = !overlong && !surrogate && !nonCharacter;
        }
        if (valid) {
            out.append(in, i, length);
            i += length;
        } else {
            out += replacement;
            ++i;
        }
    }
    return out;
}

void Escape(std::string &out, const std::string &text, bool attribute)
{
    for (const char c : Sanitised(text)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            // Only the ">" of "]]>" is escaped.
            if (out.size() >= 2 && out[out.size() - 1] == ']' && out[out.size() - 2] == ']')
                out += "&gt;";
            else
                out += '>';
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\r':
            out += "&#xd;";
            break;
        case '\n':
            out += attribute ? "&#xa;" : "\n";
            break;
        case '\t':
            out += attribute ? "&#x9;" : "\t";
            break;
        default:
            out += c;
        }
    }
}

void Save(std::string &out, const NODE &node, int depth, int indent, const NODE *previous, const NODE *next);

void SaveChildren(std::string &out, const NODE &node, int depth, int indent)
{
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        const NODE *previous = i > 0 ? node.children[i - 1].get() : nullptr;
        const NODE *next = i + 1 < node.children.size() ? node.children[i + 1].get() : nullptr;
        Save(out, *node.children[i], depth, indent, previous, next);
    }
}

void Save(std::string &out, const NODE &node, int depth, int indent, const NODE *previous, const NODE *next)
{
    const auto pad = [&](int level) {
        if (indent >= 1)
            out.append(static_cast<std::size_t>(level) * static_cast<std::size_t>(indent), ' ');
    };
    switch (node.kind) {
    case KIND::DOCUMENT:
        SaveChildren(out, node, depth, indent);
        return;
    case KIND::TEXT:
        Escape(out, node.value, false);
        return;
    case KIND::PROCESSING_INSTRUCTION:
        out += "<?" + Sanitised(node.name) + ' ' + Sanitised(node.value) + "?>\n";
        return;
    case KIND::ELEMENT:
        break;
    }
    // Mixed content: an element right after text is not indented.
    if (!(previous && previous->kind == KIND::TEXT))
        pad(depth);
    const std::string name = Sanitised(node.name);
    out += '<' + name;
    for (const auto &attribute : node.attributes) {
        out += ' ' + Sanitised(attribute.first) + "=\"";
        Escape(out, attribute.second, true);
        out += '"';
    }
    if (node.children.empty()) {
        out += "/>";
    } else {
        out += '>';
        if (node.children.front()->kind != KIND::TEXT && indent != -1)
            out += '\n';
        SaveChildren(out, node, depth + 1, indent);
        if (node.children.back()->kind != KIND::TEXT)
            pad(depth);
        out += "</" + name + '>';
    }
    if (!(next && next->kind == KIND::TEXT) && indent != -1)
        out += '\n';
}

// Appends `child` to `parent`, taking it from its old parent; refuses to
// make a node its own ancestor.
bool Append(const NODE_PTR &parent, const NODE_PTR &child)
{
    if (!parent || !child || child->kind == KIND::DOCUMENT)
        return false;
    for (NODE_PTR p = parent; p; p = p->parent.lock()) {
        if (p == child)
            return false;
    }
    if (NODE_PTR old = child->parent.lock()) {
        auto &siblings = old->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    parent->children.push_back(child);
    child->parent = parent;
    return true;
}

NODE_PTR FirstElementIn(const std::vector<NODE_PTR> &nodes, std::size_t from, const std::string &name)
{
    for (std::size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i]->kind == KIND::ELEMENT && (name.empty() || nodes[i]->name == name))
            return nodes[i];
    }
    return nullptr;
}

}  // namespace
}  // namespace dom_detail

using dom_detail::NODE_PTR;

struct DOM_NODE::IMPL {
    NODE_PTR node;
};
struct DOM_TEXT::IMPL {
    NODE_PTR node;
};
struct DOM_PROCESSING_INSTRUCTION::IMPL {
    NODE_PTR node;
};
struct DOM_ELEMENT::IMPL {
    NODE_PTR node;
};
struct DOM_DOCUMENT::IMPL {
    NODE_PTR node;
};

// --- DOM_NODE, DOM_TEXT, DOM_PROCESSING_INSTRUCTION -------------------------

DOM_NODE::DOM_NODE() : impl_(std::make_shared<IMPL>()) {}
DOM_NODE::~DOM_NODE() = default;
bool DOM_NODE::IsNullNode() const { return !impl_ || !impl_->node; }

DOM_TEXT::DOM_TEXT() : impl_(std::make_shared<IMPL>()) {}
DOM_TEXT::~DOM_TEXT() = default;
bool DOM_TEXT::IsNullNode() const { return !impl_ || !impl_->node; }

DOM_PROCESSING_INSTRUCTION::DOM_PROCESSING_INSTRUCTION() : impl_(std::make_shared<IMPL>()) {}
DOM_PROCESSING_INSTRUCTION::~DOM_PROCESSING_INSTRUCTION() = default;
bool DOM_PROCESSING_INSTRUCTION::IsNullNode() const { return !impl_ || !impl_->node; }

// --- DOM_ELEMENT -------------------------------------------------------------

DOM_ELEMENT::DOM_ELEMENT() : impl_(std::make_shared<IMPL>()) {}
DOM_ELEMENT::~DOM_ELEMENT() = default;
bool DOM_ELEMENT::IsNullNode() const { return !impl_ || !impl_->node; }

void DOM_ELEMENT::SetAttribute(const std::string &name, const std::string &value)
{
    if (IsNullNode())
        return;
    const std::string key = dom_detail::CText(name);
    const std::string text = dom_detail::CText(value);
    for (auto &attribute : impl_->node->attributes) {
        if (attribute.first == key) {
            attribute.second = text;
            return;
        }
    }
    impl_->node->attributes.emplace_back(key, text);
}

void DOM_ELEMENT::SetAttribute(const std::string &name, std::int32_t value)
{
    SetAttribute(name, std::to_string(static_cast<long long>(value)));
}

void DOM_ELEMENT::SetAttribute(const std::string &name, std::uint32_t value)
{
    SetAttribute(name, std::to_string(static_cast<unsigned long long>(value)));
}

std::string DOM_ELEMENT::Attribute(const std::string &name) const
{
    if (IsNullNode())
        return std::string();
    for (const auto &attribute : impl_->node->attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return std::string();
}

std::string DOM_ELEMENT::TagName() const
{
    return IsNullNode() ? std::string() : impl_->node->name;
}

DOM_NODE DOM_ELEMENT::AppendChild(const DOM_ELEMENT &child)
{
    DOM_NODE result;
    if (IsNullNode() || child.IsNullNode() || !dom_detail::Append(impl_->node, child.impl_->node))
        return result;
    result.impl_->node = child.impl_->node;
    return result;
}

DOM_NODE DOM_ELEMENT::AppendChild(const DOM_TEXT &child)
{
    DOM_NODE result;
    if (IsNullNode() || child.IsNullNode() || !dom_detail::Append(impl_->node, child.impl_->node))
        return result;
    result.impl_->node = child.impl_->node;
    return result;
}

DOM_ELEMENT DOM_ELEMENT::FirstChildElement(const std::string &name) const
{
    DOM_ELEMENT result;
    if (!IsNullNode())
        result.impl_->node = dom_detail::FirstElementIn(impl_->node->children, 0, name);
    return result;
}

DOM_ELEMENT DOM_ELEMENT::NextSiblingElement(const std::string &name) const
{
    DOM_ELEMENT result;
    if (IsNullNode())
        return result;
    const NODE_PTR parent = impl_->node->parent.lock();
    if (!parent)
        return result;
    const auto &siblings = parent->children;
    const auto at = std::find(siblings.begin(), siblings.end(), impl_->node);
    if (at != siblings.end())
        result.impl_->node = dom_detail::FirstElementIn(siblings, static_cast<std::size_t>(at - siblings.begin()) + 1, name);
    return result;
}

std::string DOM_ELEMENT::Text() const
{
    std::string text;
    if (IsNullNode())
        return text;
    for (const NODE_PTR &child : impl_->node->children) {
        if (child->kind == dom_detail::KIND::TEXT)
            text += child->value;
    }
    return text;
}

// --- DOM_DOCUMENT ------------------------------------------------------------

DOM_DOCUMENT::DOM_DOCUMENT() : impl_(std::make_shared<IMPL>()) {}
DOM_DOCUMENT::~DOM_DOCUMENT() = default;
bool DOM_DOCUMENT::IsNullNode() const { return !impl_ || !impl_->node; }

namespace {

NODE_PTR &DocumentNode(const std::shared_ptr<DOM_DOCUMENT::IMPL> &impl)
{
    if (!impl->node)
        impl->node = std::make_shared<dom_detail::NODE>(dom_detail::KIND::DOCUMENT);
    return impl->node;
}

}  // namespace

DOM_ELEMENT DOM_DOCUMENT::CreateElement(const std::string &name)
{
    DOM_ELEMENT result;
    if (!impl_)
        return result;
    DocumentNode(impl_);
    result.impl_->node = std::make_shared<dom_detail::NODE>(dom_detail::KIND::ELEMENT);
    result.impl_->node->name = dom_detail::CText(name);
    return result;
}

DOM_TEXT DOM_DOCUMENT::CreateTextNode(const std::string &text)
{
    DOM_TEXT result;
    if (!impl_)
        return result;
    DocumentNode(impl_);
    result.impl_->node = std::make_shared<dom_detail::NODE>(dom_detail::KIND::TEXT);
    result.impl_->node->value = dom_detail::CText(text);
    return result;
}

DOM_PROCESSING_INSTRUCTION DOM_DOCUMENT::CreateProcessingInstruction(const std::string &target, const std::string &data)
{
    DOM_PROCESSING_INSTRUCTION result;
    if (!impl_)
        return result;
    DocumentNode(impl_);
    result.impl_->node = std::make_shared<dom_detail::NODE>(dom_detail::KIND::PROCESSING_INSTRUCTION);
    result.impl_->node->name = dom_detail::CText(target);
    result.impl_->node->value = dom_detail::CText(data);
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_ELEMENT &child)
{
    DOM_NODE result;
    if (IsNullNode() || child.IsNullNode() || !dom_detail::Append(impl_->node, child.impl_->node))
        return result;
    result.impl_->node = child.impl_->node;
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_TEXT &child)
{
    DOM_NODE result;
    if (IsNullNode() || child.IsNullNode() || !dom_detail::Append(impl_->node, child.impl_->node))
        return result;
    result.impl_->node = child.impl_->node;
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_PROCESSING_INSTRUCTION &child)
{
    DOM_NODE result;
    if (IsNullNode() || child.IsNullNode() || !dom_detail::Append(impl_->node, child.impl_->node))
        return result;
    result.impl_->node = child.impl_->node;
    return result;
}

DOM_ELEMENT DOM_DOCUMENT::FirstChildElement() const
{
    DOM_ELEMENT result;
    if (!IsNullNode())
        result.impl_->node = dom_detail::FirstElementIn(impl_->node->children, 0, std::string());
    return result;
}

DOM_ELEMENT DOM_DOCUMENT::RootElement() const
{
    return FirstChildElement();
}

void DOM_DOCUMENT::Clear()
{
    if (impl_)
        impl_->node.reset();
}

std::string DOM_DOCUMENT::ToString(std::int32_t indent) const
{
    std::string out;
    if (!IsNullNode())
        dom_detail::Save(out, *impl_->node, 0, indent, nullptr, nullptr);
    return out;
}

bool DOM_DOCUMENT::WriteXml(const std::string &path, std::uint32_t indent) const
{
    if (!impl_)
        return false;
    const std::string text = ToString(static_cast<std::int32_t>(std::min<std::uint32_t>(indent, 0x7FFFFFFF)));
    const std::string aside = path + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::remove(aside.c_str());
            return false;
        }
    }
    if (std::rename(aside.c_str(), path.c_str()) != 0) {
        std::remove(aside.c_str());
        return false;
    }
    return true;
}

}  // namespace VSF
