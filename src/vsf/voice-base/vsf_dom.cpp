#include "vsf_dom.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

namespace VSF {

namespace dom_detail {

enum class KIND : std::uint8_t { DOCUMENT, ELEMENT, TEXT, PROCESSING_INSTRUCTION };

// A node of a tree. Its count holds one reference per handle and one for its
// parent; children form a list linked both ways, so appending, moving and
// stepping to a sibling take constant time. The parent link does not count:
// a parent that goes away unlinks its children first.
struct NODE {
    // A new node, held by the handle it is made for.
    explicit NODE(KIND k) : kind(k) {}

    // Nodes come from a small store of the thread that frees them, so that a
    // tree is built and dropped without a call to the allocator per node.
    static void *operator new(std::size_t size);
    static void operator delete(void *memory, std::size_t size);

    std::atomic<std::uint32_t> references{1};
    KIND kind;
    bool open = false;  // a document with content (not new, not cleared)
    // An element whose only child is a text keeps that text in `value`
    // instead of a node of its own (it then has no child nodes): the voice
    // files are mostly such elements. The text becomes a node when
    // anything else is appended.
    bool inlineText = false;
    NODE *parent = nullptr;
    NODE *first = nullptr;
    NODE *last = nullptr;
    NODE *previous = nullptr;
    NODE *next = nullptr;
    std::string name;   // tag name or processing-instruction target
    std::string value;  // text or processing-instruction data
    std::vector<std::pair<std::string, std::string>> attributes;
};

namespace {

// The freed node memory a thread keeps for its next nodes (at most
// kKeptNodes of them). When the thread ends, its store goes to the pool
// (one list spliced under a lock) for the threads still to come, up to
// kPooledNodes nodes; a thread whose store runs dry takes the whole pool.
// An import's workers then neither free their nodes one by one as they end
// nor allocate them one by one as they start.
struct FREE_NODE {
    FREE_NODE *next;
};
constexpr std::size_t kKeptNodes = 1 << 15;
constexpr std::size_t kPooledNodes = 1 << 16;

struct NODE_POOL {
    std::mutex mutex;
    FREE_NODE *free = nullptr;
    FREE_NODE *last = nullptr;
    std::size_t count = 0;
    // The count, read without the lock to skip an empty pool.
    std::atomic<std::size_t> pooled{0};
};
// Never destroyed: threads may end while static objects are destroyed.
NODE_POOL &Pool()
{
    static NODE_POOL *const pool = new NODE_POOL;
    return *pool;
}

// Set when the thread's store is gone (objects of the thread or static ones
// destroyed later free their nodes to the allocator).
thread_local bool storeGone = false;
struct NODE_STORE {
    FREE_NODE *free = nullptr;
    FREE_NODE *last = nullptr;  // the end of the list, for a splice
    std::size_t count = 0;

    // Takes the pool's nodes when it holds any; false when it held none.
    bool Refill()
    {
        NODE_POOL &pool = Pool();
        if (pool.pooled.load(std::memory_order_relaxed) == 0)
            return false;
        const std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.free)
            return false;
        free = pool.free;
        last = pool.last;
        count = pool.count;
        pool.free = pool.last = nullptr;
        pool.count = 0;
        pool.pooled.store(0, std::memory_order_relaxed);
        return true;
    }

    ~NODE_STORE()
    {
        storeGone = true;
        if (free) {
            NODE_POOL &pool = Pool();
            const std::lock_guard<std::mutex> lock(pool.mutex);
            if (pool.count + count <= kPooledNodes) {
                last->next = pool.free;
                if (!pool.free)
                    pool.last = last;
                pool.free = free;
                pool.count += count;
                pool.pooled.store(pool.count, std::memory_order_relaxed);
                free = last = nullptr;
                count = 0;
            }
        }
        while (free) {
            FREE_NODE *next = free->next;
            ::operator delete(static_cast<void *>(free));
            free = next;
        }
    }
};
thread_local NODE_STORE store;

}  // namespace

void *NODE::operator new(std::size_t size)
{
    static_assert(sizeof(NODE) >= sizeof(FREE_NODE), "a freed node holds the link to the next");
    if (size == sizeof(NODE) && !storeGone && (store.free || store.Refill())) {
        FREE_NODE *memory = store.free;
        store.free = memory->next;
        --store.count;
        if (!store.free)
            store.last = nullptr;
        // The next node handed out is fetched while this one is filled.
        if (store.free)
            __builtin_prefetch(store.free, 1);
        return memory;
    }
    return ::operator new(size);
}

void NODE::operator delete(void *memory, std::size_t size)
{
    if (size == sizeof(NODE) && !storeGone && store.count < kKeptNodes) {
        auto *node = static_cast<FREE_NODE *>(memory);
        node->next = store.free;
        if (!store.free)
            store.last = node;
        store.free = node;
        ++store.count;
        return;
    }
    ::operator delete(memory);
}

namespace {

void Destroy(NODE *node);

inline NODE *Retain(NODE *node)
{
    if (node)
        node->references.fetch_add(1, std::memory_order_relaxed);
    return node;
}

inline void Release(NODE *node)
{
    if (!node)
        return;
    // The last reference (no other handle or parent can take one meanwhile)
    // needs no atomic decrement.
    if (node->references.load(std::memory_order_acquire) == 1 ||
        node->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        Destroy(node);
}

// Unlinks every child of `node` and drops the reference `node` held on it.
void DropChildren(NODE *node)
{
    NODE *child = node->first;
    node->first = node->last = nullptr;
    while (child) {
        NODE *next = child->next;
        if (next)
            __builtin_prefetch(next, 1);
        child->parent = child->previous = child->next = nullptr;
        Release(child);
        child = next;
    }
}

void Destroy(NODE *node)
{
    DropChildren(node);
    delete node;
}

// Takes `child` out of its parent's list; the parent's reference passes to
// the caller.
void Unlink(NODE *child)
{
    NODE *parent = child->parent;
    if (!parent)
        return;
    (child->previous ? child->previous->next : parent->first) = child->next;
    (child->next ? child->next->previous : parent->last) = child->previous;
    child->parent = child->previous = child->next = nullptr;
}

// The length of the text as the caller meant it: up to its first zero byte.
inline std::size_t CLength(const std::string &text)
{
    const void *zero = std::memchr(text.data(), 0, text.size());
    return zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - text.data()) : text.size();
}

inline std::string CText(const std::string &text)
{
    return std::string(text.data(), CLength(text));
}

// How a text is written: names and processing instructions are only made
// valid (invalid UTF-8 replaced by U+FFFD, control characters that XML 1.0
// cannot hold dropped); text content and attribute values are also escaped.
enum MODE { NAME = 0, CONTENT = 1, ATTRIBUTE = 2 };

// Per mode, the bytes copied as they are.
struct PLAIN_BYTES {
    std::array<std::array<bool, 256>, 3> plain{};
    constexpr PLAIN_BYTES()
    {
        for (int mode = 0; mode < 3; ++mode) {
            for (int c = 0x20; c < 0x80; ++c)
                plain[mode][c] = true;
            plain[mode]['\t'] = mode != ATTRIBUTE;
            plain[mode]['\n'] = mode != ATTRIBUTE;
            plain[mode]['\r'] = mode == NAME;
            if (mode != NAME) {
                plain[mode]['<'] = false;
                plain[mode]['>'] = false;
                plain[mode]['&'] = false;
            }
            plain[mode]['"'] = mode != ATTRIBUTE;
        }
    }
};
constexpr PLAIN_BYTES kPlain;

// The length of the valid UTF-8 sequence that starts at s[i] (a byte of
// 0x80 or above) and that XML can hold; 0 when there is none.
std::size_t ValidSequence(const unsigned char *s, std::size_t i, std::size_t n)
{
    const unsigned char c = s[i];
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
    if (length == 0 || i + length > n)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i + k] & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const bool nonCharacter = code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
    return overlong || surrogate || nonCharacter ? 0 : length;
}

// Where the run of plain bytes that starts at s[i] ends. Eight bytes at a
// time while none of them can be anything but plain (no byte below 0x20 or
// above 0x7F, and none of the markup characters the mode escapes), then
// byte by byte.
inline std::size_t PlainRun(const unsigned char *s, std::size_t i, std::size_t n, MODE mode)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    const auto has = [](std::uint64_t w, unsigned char c) {
        const std::uint64_t x = w ^ (kOnes * c);
        return (x - kOnes) & ~x & kHigh;
    };
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        std::uint64_t stop = (w | ((w - kOnes * 0x20) & ~w)) & kHigh;
        if (mode != NAME)
            stop |= has(w, '<') | has(w, '>') | has(w, '&');
        if (mode == ATTRIBUTE)
            stop |= has(w, '"');
        if (stop)
            break;
    }
    const auto &plain = kPlain.plain[mode];
    while (i < n && plain[s[i]])
        ++i;
    return i;
}

// Appends `text` written the way `mode` says. Runs of plain bytes are copied
// at once; the result is the same as sanitising the whole text first and
// then escaping it character by character.
void Append(std::string &out, const std::string &text, MODE mode)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t j = PlainRun(s, i, n, mode);
        if (j > i)
            out.append(text.data() + i, j - i);
        if (j == n)
            return;
        i = j;
        const unsigned char c = s[i];
        if (c >= 0x80) {
            const std::size_t length = ValidSequence(s, i, n);
            if (length != 0) {
                out.append(text, i, length);
                i += length;
            } else {
                out += "\xEF\xBF\xBD";
                ++i;
            }
            continue;
        }
        ++i;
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
            out += "&quot;";
            break;
        case '\r':
            out += "&#xd;";
            break;
        case '\n':
            out += "&#xa;";
            break;
        case '\t':
            out += "&#x9;";
            break;
        default:
            // Another control character: XML cannot hold it.
            break;
        }
    }
}

inline void Pad(std::string &out, int level, int indent)
{
    if (indent >= 1)
        out.append(static_cast<std::size_t>(level) * static_cast<std::size_t>(indent), ' ');
}

void Save(std::string &out, const NODE &node, int depth, int indent)
{
    // A large tree does not stay in the cache: the first child and the
    // sibling written next are fetched while this node's start is written.
    if (node.first)
        __builtin_prefetch(node.first);
    if (node.next)
        __builtin_prefetch(node.next);
    switch (node.kind) {
    case KIND::DOCUMENT:
        for (const NODE *child = node.first; child; child = child->next)
            Save(out, *child, depth, indent);
        return;
    case KIND::TEXT:
        Append(out, node.value, CONTENT);
        return;
    case KIND::PROCESSING_INSTRUCTION:
        out += "<?";
        Append(out, node.name, NAME);
        out += ' ';
        Append(out, node.value, NAME);
        out += "?>\n";
        return;
    case KIND::ELEMENT:
        break;
    }
    // Mixed content: an element right after text is not indented.
    if (!(node.previous && node.previous->kind == KIND::TEXT))
        Pad(out, depth, indent);
    out += '<';
    Append(out, node.name, NAME);
    for (const auto &attribute : node.attributes) {
        out += ' ';
        Append(out, attribute.first, NAME);
        out += "=\"";
        Append(out, attribute.second, ATTRIBUTE);
        out += '"';
    }
    if (node.inlineText) {
        // As its one text child would be written.
        out += '>';
        Append(out, node.value, CONTENT);
        out += "</";
        Append(out, node.name, NAME);
        out += '>';
    } else if (!node.first) {
        out += "/>";
    } else {
        out += '>';
        if (node.first->kind != KIND::TEXT && indent != -1)
            out += '\n';
        for (const NODE *child = node.first; child; child = child->next)
            Save(out, *child, depth + 1, indent);
        if (node.last->kind != KIND::TEXT)
            Pad(out, depth, indent);
        out += "</";
        Append(out, node.name, NAME);
        out += '>';
    }
    if (!(node.next && node.next->kind == KIND::TEXT) && indent != -1)
        out += '\n';
}

// Links `child`, held by no parent, as the last child of `parent`; the
// caller's reference passes to the parent.
inline void Link(NODE *parent, NODE *child)
{
    child->parent = parent;
    child->previous = parent->last;
    (parent->last ? parent->last->next : parent->first) = child;
    parent->last = child;
}

// Gives an element's inline text a node of its own, as its first child.
void SpillText(NODE *element)
{
    if (!element->inlineText)
        return;
    NODE *text = new NODE(KIND::TEXT);
    text->value = std::move(element->value);
    element->value.clear();
    element->inlineText = false;
    Link(element, text);
}

// Appends `child` to `parent`, taking it from its old parent; refuses to
// make a node its own ancestor.
bool AppendNode(NODE *parent, NODE *child)
{
    if (!parent || !child || child->kind == KIND::DOCUMENT)
        return false;
    for (const NODE *p = parent; p; p = p->parent) {
        if (p == child)
            return false;
    }
    SpillText(parent);
    if (child->parent)
        Unlink(child);  // the old parent's reference passes to the new one
    else
        Retain(child);
    Link(parent, child);
    return true;
}

const NODE *FirstElementFrom(const NODE *node, const std::string &name)
{
    for (; node; node = node->next) {
        if (node->kind == KIND::ELEMENT && (name.empty() || node->name == name))
            return node;
    }
    return nullptr;
}

}  // namespace
}  // namespace dom_detail

using dom_detail::NODE;

namespace {

// Sets a handle's node from a raw node pointer, taking a reference.
inline NODE *Hold(const NODE *node)
{
    return dom_detail::Retain(const_cast<NODE *>(node));
}

inline void Assign(NODE *&target, NODE *source)
{
    if (target == source)
        return;
    dom_detail::Retain(source);
    dom_detail::Release(target);
    target = source;
}

inline void MoveAssign(NODE *&target, NODE *&source)
{
    if (&target == &source)
        return;
    NODE *old = target;
    target = source;
    source = nullptr;
    dom_detail::Release(old);
}

}  // namespace

#define VSF_DOM_HANDLE_COPY(CLASS)                                                    \
    CLASS::CLASS(const CLASS &other) : node_(dom_detail::Retain(other.node_)) {}      \
    CLASS::CLASS(CLASS &&other) noexcept : node_(other.node_) { other.node_ = nullptr; } \
    CLASS &CLASS::operator=(const CLASS &other)                                       \
    {                                                                                 \
        Assign(node_, other.node_);                                                   \
        return *this;                                                                 \
    }                                                                                 \
    CLASS &CLASS::operator=(CLASS &&other) noexcept                                   \
    {                                                                                 \
        MoveAssign(node_, other.node_);                                               \
        return *this;                                                                 \
    }                                                                                 \
    CLASS::~CLASS() { dom_detail::Release(node_); }

// --- DOM_NODE, DOM_TEXT, DOM_PROCESSING_INSTRUCTION -------------------------

VSF_DOM_HANDLE_COPY(DOM_NODE)
bool DOM_NODE::IsNullNode() const { return !node_; }

VSF_DOM_HANDLE_COPY(DOM_TEXT)
bool DOM_TEXT::IsNullNode() const { return !node_; }

VSF_DOM_HANDLE_COPY(DOM_PROCESSING_INSTRUCTION)
bool DOM_PROCESSING_INSTRUCTION::IsNullNode() const { return !node_; }

// --- DOM_ELEMENT -------------------------------------------------------------

VSF_DOM_HANDLE_COPY(DOM_ELEMENT)
bool DOM_ELEMENT::IsNullNode() const { return !node_; }

void DOM_ELEMENT::SetAttribute(const std::string &name, const std::string &value)
{
    if (!node_)
        return;
    const std::size_t keyLength = dom_detail::CLength(name);
    const std::size_t valueLength = dom_detail::CLength(value);
    for (auto &attribute : node_->attributes) {
        if (attribute.first.size() == keyLength && attribute.first.compare(0, keyLength, name, 0, keyLength) == 0) {
            attribute.second.assign(value, 0, valueLength);
            return;
        }
    }
    node_->attributes.emplace_back(std::string(name, 0, keyLength), std::string(value, 0, valueLength));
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
    if (!node_)
        return std::string();
    for (const auto &attribute : node_->attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return std::string();
}

std::string DOM_ELEMENT::TagName() const
{
    return node_ ? node_->name : std::string();
}

DOM_NODE DOM_ELEMENT::AppendChild(const DOM_ELEMENT &child)
{
    DOM_NODE result;
    if (node_ && child.node_ && dom_detail::AppendNode(node_, child.node_))
        result.node_ = Hold(child.node_);
    return result;
}

DOM_NODE DOM_ELEMENT::AppendChild(const DOM_TEXT &child)
{
    DOM_NODE result;
    if (node_ && child.node_ && dom_detail::AppendNode(node_, child.node_))
        result.node_ = Hold(child.node_);
    return result;
}

DOM_ELEMENT DOM_ELEMENT::FirstChildElement(const std::string &name) const
{
    DOM_ELEMENT result;
    if (node_)
        result.node_ = Hold(dom_detail::FirstElementFrom(node_->first, name));
    return result;
}

DOM_ELEMENT DOM_ELEMENT::NextSiblingElement(const std::string &name) const
{
    DOM_ELEMENT result;
    if (node_ && node_->parent)
        result.node_ = Hold(dom_detail::FirstElementFrom(node_->next, name));
    return result;
}

std::string DOM_ELEMENT::Text() const
{
    std::string text;
    if (!node_)
        return text;
    if (node_->inlineText)
        text = node_->value;
    for (const NODE *child = node_->first; child; child = child->next) {
        if (child->kind == dom_detail::KIND::TEXT)
            text += child->value;
    }
    return text;
}

// --- DOM_DOCUMENT ------------------------------------------------------------

DOM_DOCUMENT::DOM_DOCUMENT() : node_(new NODE(dom_detail::KIND::DOCUMENT)) {}
VSF_DOM_HANDLE_COPY(DOM_DOCUMENT)
bool DOM_DOCUMENT::IsNullNode() const { return !node_ || !node_->open; }

#undef VSF_DOM_HANDLE_COPY

DOM_ELEMENT DOM_DOCUMENT::CreateElement(const std::string &name)
{
    DOM_ELEMENT result;
    if (!node_)
        return result;
    node_->open = true;
    result.node_ = new NODE(dom_detail::KIND::ELEMENT);
    result.node_->name = dom_detail::CText(name);
    return result;
}

DOM_TEXT DOM_DOCUMENT::CreateTextNode(const std::string &text)
{
    DOM_TEXT result;
    if (!node_)
        return result;
    node_->open = true;
    result.node_ = new NODE(dom_detail::KIND::TEXT);
    result.node_->value = dom_detail::CText(text);
    return result;
}

void DOM_DOCUMENT::AppendTextElement(DOM_ELEMENT &parent, const char *name, const std::string &text)
{
    if (!node_)
        return;
    node_->open = true;
    if (!parent.node_)
        return;
    NODE *element = new NODE(dom_detail::KIND::ELEMENT);
    try {
        element->name.assign(name ? name : "");
        element->value.assign(text, 0, dom_detail::CLength(text));
        dom_detail::SpillText(parent.node_);
    } catch (...) {
        delete element;
        throw;
    }
    element->inlineText = true;
    dom_detail::Link(parent.node_, element);
}

DOM_PROCESSING_INSTRUCTION DOM_DOCUMENT::CreateProcessingInstruction(const std::string &target, const std::string &data)
{
    DOM_PROCESSING_INSTRUCTION result;
    if (!node_)
        return result;
    node_->open = true;
    result.node_ = new NODE(dom_detail::KIND::PROCESSING_INSTRUCTION);
    result.node_->name = dom_detail::CText(target);
    result.node_->value = dom_detail::CText(data);
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_ELEMENT &child)
{
    DOM_NODE result;
    if (!IsNullNode() && child.node_ && dom_detail::AppendNode(node_, child.node_))
        result.node_ = Hold(child.node_);
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_TEXT &child)
{
    DOM_NODE result;
    if (!IsNullNode() && child.node_ && dom_detail::AppendNode(node_, child.node_))
        result.node_ = Hold(child.node_);
    return result;
}

DOM_NODE DOM_DOCUMENT::AppendChild(const DOM_PROCESSING_INSTRUCTION &child)
{
    DOM_NODE result;
    if (!IsNullNode() && child.node_ && dom_detail::AppendNode(node_, child.node_))
        result.node_ = Hold(child.node_);
    return result;
}

DOM_ELEMENT DOM_DOCUMENT::FirstChildElement() const
{
    DOM_ELEMENT result;
    if (!IsNullNode())
        result.node_ = Hold(dom_detail::FirstElementFrom(node_->first, std::string()));
    return result;
}

DOM_ELEMENT DOM_DOCUMENT::RootElement() const
{
    return FirstChildElement();
}

void DOM_DOCUMENT::Clear()
{
    if (!node_)
        return;
    dom_detail::DropChildren(node_);
    node_->open = false;
}

std::string DOM_DOCUMENT::ToString(std::int32_t indent) const
{
    if (IsNullNode())
        return std::string();
    // The text is built in a buffer the thread keeps, so that a large
    // document is not copied again and again while its text grows; the
    // result is one copy of the exact size.
    constexpr std::size_t kKeptCapacity = std::size_t(16) << 20;
    thread_local std::string buffer;
    buffer.clear();
    dom_detail::Save(buffer, *node_, 0, indent);
    std::string out(buffer);
    if (buffer.capacity() > kKeptCapacity)
        std::string().swap(buffer);
    return out;
}

bool DOM_DOCUMENT::WriteXml(const std::string &path, std::uint32_t indent) const
{
    if (!node_)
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
