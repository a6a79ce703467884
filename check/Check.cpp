#include "check/Check.h"

#include "check/Context.h"
#include "framework/Gbk.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <numeric>

namespace vorlik::check {

// ---- reporting ------------------------------------------------------------------------------------

bool Context::admit() {
    if (countInRule < maxPerRule) {
        ++countInRule;
        return true;
    }
    ++droppedInRule;
    return false;
}

namespace {

Finding raw(Severity severity, const QString& rule, qsizetype offset, qsizetype length, const QString& message,
            const QString& fix, QList<Edit> edits) {
    if (edits.isEmpty() && !fix.isEmpty())
        edits = QList<Edit>{{offset, length, fix}};
    return Finding{severity, rule, 1, 1, offset, length, message, fix, std::move(edits)};
}

} // namespace

void Context::reportBytes(Severity severity, qsizetype offset, qsizetype length, const QString& message,
                          const QString& fix, QList<Edit> edits) {
    if (admit())
        raws.push_back({raw(severity, currentRule, offset, length, message, fix, std::move(edits)), true});
}

void Context::reportText(Severity severity, qsizetype offset, qsizetype length, const QString& message,
                         const QString& fix, QList<Edit> edits) {
    if (admit())
        raws.push_back({raw(severity, currentRule, offset, length, message, fix, std::move(edits)), false});
}

namespace {

// ---- positions ------------------------------------------------------------------------------------

// Places every finding in one pass over the bytes for all of them: byte offsets of `utf8` (which is
// the text in UTF-8) become QString offsets (one inside a character moves to the character's start),
// and each finding gets the line and column (characters) of its start. Offsets past either end are
// taken for that end. Returns the findings (their places in `raws`) in the order the walk placed
// their starts.
std::vector<size_t> place(const QByteArray& utf8, qsizetype textSize, std::vector<Context::Raw>& raws) {
    const char* const data = utf8.constData();
    const qsizetype size = utf8.size();
    // The start of the character that holds byte `at`.
    auto characterAt = [&](qsizetype at) {
        at = std::clamp<qsizetype>(at, 0, size);
        while (at > 0 && at < size && (uchar(data[at]) & 0xC0) == 0x80)
            --at;
        return at;
    };
    struct Request {
        qsizetype target;
        qsizetype* offset; // set to the QString offset (requests in bytes)
        Finding* start;    // gets the line and column (the start of a finding)
        size_t index;      // of the finding whose start it is
    };
    std::vector<Request> inBytes, inText;
    inBytes.reserve(raws.size());
    inText.reserve(raws.size());
    // The end of a finding and the changes of its fix mostly lie close to its start: they are
    // counted from there once the start is placed.
    constexpr qsizetype kNear = 256;
    struct Near {
        qsizetype* offset;
        qsizetype target;
        const Finding* finding;
        qsizetype startByte; // the start of the character where the finding starts
    };
    std::vector<Near> near;
    near.reserve(raws.size());
    for (size_t i = 0; i < raws.size(); ++i) {
        Finding& f = raws[i].finding;
        if (!raws[i].bytes) {
            inText.push_back({std::clamp<qsizetype>(f.offset, 0, textSize), nullptr, &f, i});
            continue;
        }
        const qsizetype startByte = characterAt(f.offset);
        auto later = [&](qsizetype& offset) {
            if (offset >= startByte - kNear && offset <= startByte + kNear)
                near.push_back({&offset, offset, &f, startByte});
            else
                inBytes.push_back({offset, &offset, nullptr, 0});
        };
        // The end moves with the start, so that the length is counted in characters too.
        f.length += f.offset;
        inBytes.push_back({f.offset, &f.offset, &f, i});
        later(f.length);
        if (f.edits.isEmpty())
            continue;
        for (Edit& e : f.edits) {
            e.length += e.offset;
            later(e.offset);
            later(e.length);
        }
    }
    // Where two start at one place, in the order they were reported.
    auto byTarget = [](const Request& a, const Request& b) {
        return a.target < b.target || (a.target == b.target && a.index < b.index);
    };
    std::sort(inBytes.begin(), inBytes.end(), byTarget);
    std::sort(inText.begin(), inText.end(), byTarget);

    // What a character adds, by its first byte: bytes, QString units, whether it may end a line.
    struct Step {
        quint8 bytes, units, lineEnd;
    };
    static constexpr auto steps = [] {
        std::array<Step, 256> table{};
        for (int lead = 0; lead < 256; ++lead) {
            const quint8 bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            table[lead] = {bytes, quint8(bytes == 4 ? 2 : 1), quint8(lead == '\n' || lead == '\r')};
        }
        return table;
    }();
    // Where the walk is, and where it was before the last character (a request inside that
    // character takes its start).
    qsizetype units = 0, unitsBefore = 0;
    int line = 1, lineBefore = 1, column = 1, columnBefore = 1;
    qsizetype byte = 0;
    size_t b = 0, t = 0;
    std::vector<size_t> walked;
    walked.reserve(raws.size());
    while (b < inBytes.size() || t < inText.size()) {
        const qsizetype stopByte = b < inBytes.size() ? std::clamp<qsizetype>(inBytes[b].target, 0, size) : size;
        const qsizetype stopUnits = t < inText.size() ? inText[t].target : textSize;
        auto step = [&] {
            unitsBefore = units;
            lineBefore = line;
            columnBefore = column;
            const uchar lead = uchar(data[byte]);
            if (steps[lead].lineEnd) {
                // \n, a lone \r, and \r\n (at its \n) each end a line.
                if (lead == '\n' || byte + 1 >= size || data[byte + 1] != '\n') {
                    ++line;
                    column = 1;
                }
            } else {
                ++column;
            }
            byte += steps[lead].bytes;
            units += steps[lead].units;
        };
        if (t < inText.size()) {
            while (byte < stopByte && units < stopUnits)
                step();
        } else {
            while (byte < stopByte)
                step();
        }
        byte = std::min(byte, size); // (a character cut off at the end)
        const bool end = byte >= size;
        const size_t resolved = b + t;
        for (qsizetype target; b < inBytes.size() && (target = std::clamp<qsizetype>(inBytes[b].target, 0, size)) <= byte;
             ++b) {
            const bool inside = target < byte;
            *inBytes[b].offset = inside ? unitsBefore : units;
            if (Finding* f = inBytes[b].start) {
                f->line = inside ? lineBefore : line;
                f->column = inside ? columnBefore : column;
                walked.push_back(inBytes[b].index);
            }
        }
        for (; t < inText.size() && (end || inText[t].target <= units); ++t) {
            // Between the halves of a pair the first half has been counted.
            const bool inside = inText[t].target < units;
            inText[t].start->line = inside ? lineBefore : line;
            inText[t].start->column = inside ? columnBefore + 1 : column;
            walked.push_back(inText[t].index);
        }
        if (b + t == resolved) // no progress: nothing is left to walk over
            break;
    }

    // QString units of the characters that start in [from, to).
    static constexpr auto unitsOf = [] {
        std::array<quint8, 256> table{};
        for (int byte = 0; byte < 256; ++byte)
            table[byte] = (byte & 0xC0) == 0x80 ? 0 : byte >= 0xF0 ? 2 : 1;
        return table;
    }();
    auto unitsIn = [&](qsizetype from, qsizetype to) {
        qsizetype units = 0;
        for (qsizetype i = from; i < to; ++i)
            units += unitsOf[uchar(data[i])];
        return units;
    };
    for (const Near& n : near) {
        const qsizetype target = characterAt(n.target);
        *n.offset = target >= n.startByte ? n.finding->offset + unitsIn(n.startByte, target)
                                          : n.finding->offset - unitsIn(target, n.startByte);
    }
    return walked;
}

// ---- limits before parsing ------------------------------------------------------------------------

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':';
}

bool startsWithNoCase(QByteArrayView bytes, qsizetype at, QByteArrayView word) {
    return at + word.size() <= bytes.size() && slice(bytes, at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Elements that never nest into each other however often they are opened: void elements, and those
// whose next sibling closes them. Counting them would call flat, hand-written code deep.
bool nests(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_LINK: case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR: case GUMBO_TAG_P:
    case GUMBO_TAG_LI: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_OPTION: case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_TR: case GUMBO_TAG_TD: case GUMBO_TAG_TH: case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT: case GUMBO_TAG_COLGROUP: case GUMBO_TAG_CAPTION: case GUMBO_TAG_RB: case GUMBO_TAG_RT:
    case GUMBO_TAG_RTC: case GUMBO_TAG_RP: case GUMBO_TAG_A: case GUMBO_TAG_HTML: case GUMBO_TAG_HEAD:
    case GUMBO_TAG_BODY: case GUMBO_TAG_IMAGE: case GUMBO_TAG_FRAME: case GUMBO_TAG_KEYGEN: case GUMBO_TAG_BASEFONT:
    case GUMBO_TAG_BGSOUND: case GUMBO_TAG_NOBR: case GUMBO_TAG_BUTTON:
        return false;
    default:
        return true;
    }
}

// How deep the elements of `utf8` nest, estimated from its tags in one pass: each kind of element
// counts the start tags not yet closed by an end tag of its own kind. The parser itself takes time
// that grows with the square of the depth, so this runs first. Returns the byte offset of the start
// tag that goes past `limit`, or -1.
qsizetype tooDeepAt(const QByteArray& utf8, int limit) {
    const QByteArrayView bytes(utf8);
    const char* const data = utf8.constData();
    // Open start tags per kind: the parser's known tags by number, other names by name.
    std::array<int, GUMBO_TAG_LAST + 1> openKnown{};
    QHash<QByteArray, int> openOther;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const qsizetype lt = bytes.indexOf('<', i);
        if (lt < 0)
            break;
        if (startsWithNoCase(bytes, lt, "<!--")) {
            const qsizetype end = bytes.indexOf("-->", lt + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const bool closing = lt + 1 < n && data[lt + 1] == '/';
        qsizetype nameStart = lt + (closing ? 2 : 1), nameEnd = nameStart;
        while (nameEnd < n && isNameChar(data[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart || !((data[nameStart] | 0x20) >= 'a' && (data[nameStart] | 0x20) <= 'z')) {
            i = lt + 1;
            continue;
        }
        const QByteArrayView rawName = slice(bytes, nameStart, nameEnd - nameStart);
        const GumboTag tag = gumbo_tagn_enum(rawName.data(), unsigned(rawName.size()));
        auto open = [&]() -> int& {
            return tag != GUMBO_TAG_UNKNOWN ? openKnown[tag] : openOther[rawName.toByteArray().toLower()];
        };
        // The end of the tag, past quoted attribute values.
        qsizetype j = nameEnd;
        char quote = 0;
        for (; j < n; ++j) {
            const char c = data[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        i = j + 1;
        if (closing) {
            if (int& count = open(); count > 0) {
                --count;
                --depth;
            }
            continue;
        }
        // The content of these is text, whatever it looks like.
        if (readsRawText(tag)) {
            qsizetype end = i;
            while ((end = bytes.indexOf("</", end)) >= 0 && !startsWithNoCase(bytes, end + 2, rawName))
                ++end;
            i = end < 0 ? n : end;
        }
        if (!nests(tag))
            continue;
        ++open();
        if (++depth > limit)
            return lt;
    }
    return -1;
}

// Zero characters, or mostly characters that no text holds, mean the bytes were no text at all.
qsizetype binaryAt(const QString& text) {
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        return zero;
    qsizetype odd = 0;
    for (const QChar c : text)
        if (c == QChar::ReplacementCharacter || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' &&
                                                 c != u'\f'))
            ++odd;
    return text.size() >= 16 && odd * 10 > text.size() ? 0 : -1;
}

// The parser's memory. For every tag it allocates and frees many small pieces (nodes, vectors, token
// buffers); those come from large blocks here and all go back at once when the parse is done, which
// costs far less than the allocator's bookkeeping for each piece. Larger pieces are the allocator's
// own, freed when the parser frees them; whatever the parse still holds is freed at the end.
class ParseMemory {
public:
    ParseMemory() = default;
    ParseMemory(const ParseMemory&) = delete;
    ParseMemory& operator=(const ParseMemory&) = delete;
    ~ParseMemory() {
        while (m_large.next != &m_large) {
            Header* h = m_large.next;
            unlink(h);
            std::free(h);
        }
        // A few blocks stay with the thread for its next parse.
        std::vector<Block>& spare = spareBlocks();
        while (!m_blocks.empty() && spare.size() < kSpareBlocks) {
            spare.push_back(std::move(m_blocks.back()));
            m_blocks.pop_back();
        }
    }

    void use(GumboOptions& options) {
        options.allocator = &ParseMemory::allocate;
        options.deallocator = &ParseMemory::deallocate;
        options.userdata = this;
    }

private:
    // Before every piece; 32 bytes keep the piece aligned as malloc's are.
    struct alignas(16) Header {
        Header* previous;
        Header* next;
        bool large;
    };
    static constexpr size_t kSmall = 4096; // an error record's copy of 512 open elements
    static constexpr size_t kBlock = 256 * 1024;
    static constexpr size_t kSpareBlocks = 16;
    using Block = std::unique_ptr<std::byte[]>;

    static std::vector<Block>& spareBlocks() {
        thread_local std::vector<Block> blocks;
        return blocks;
    }

    static void unlink(Header* h) {
        h->previous->next = h->next;
        h->next->previous = h->previous;
    }

    static void* allocate(void* self, size_t size) {
        auto* memory = static_cast<ParseMemory*>(self);
        const size_t total = (sizeof(Header) + size + 15) & ~size_t(15);
        Header* h;
        if (size <= kSmall) {
            if (memory->m_left < total) {
                std::vector<Block>& spare = spareBlocks();
                if (spare.empty()) {
                    memory->m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlock));
                } else {
                    memory->m_blocks.push_back(std::move(spare.back()));
                    spare.pop_back();
                }
                memory->m_next = memory->m_blocks.back().get();
                memory->m_left = kBlock;
            }
            h = new (memory->m_next) Header{nullptr, nullptr, false};
            memory->m_next += total;
            memory->m_left -= total;
        } else {
            void* raw = std::malloc(total);
            if (!raw)
                throw std::bad_alloc();
            h = new (raw) Header{&memory->m_large, memory->m_large.next, true};
            memory->m_large.next->previous = h;
            memory->m_large.next = h;
        }
        return h + 1;
    }

    static void deallocate(void*, void* pointer) {
        if (!pointer)
            return;
        Header* h = static_cast<Header*>(pointer) - 1;
        if (h->large) {
            unlink(h);
            std::free(h);
        }
    }

    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;
    size_t m_left = 0;
    Header m_large{&m_large, &m_large, true}; // the ring of large pieces
};

// The parser's own error records begin with their kind and position; the rest of the record is not
// part of the library's interface, so nothing beyond the position is read.
struct ErrorHead {
    int type;
    GumboSourcePosition position;
};

// Every node, in document order, without recursion (snippets may nest deep).
void collectNodes(const GumboNode* root, std::vector<const GumboNode*>& elements, std::vector<const GumboNode*>& texts) {
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE && node->type != GUMBO_NODE_DOCUMENT) {
            texts.push_back(node);
            continue;
        }
        const GumboVector& children = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children
                                                                        : node->v.element.children;
        if (node->type != GUMBO_NODE_DOCUMENT)
            elements.push_back(node);
        for (unsigned i = children.length; i-- > 0;)
            stack.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
}

QList<Finding> resolve(Context& context) {
    std::vector<size_t> walked = place(context.utf8, context.text.size(), context.raws);
    if (walked.size() != context.raws.size()) { // (every start is placed: this does not happen)
        walked.resize(context.raws.size());
        std::iota(walked.begin(), walked.end(), size_t(0));
    }
    const qsizetype size = context.text.size();
    auto clamp = [&](qsizetype& offset, qsizetype& length, bool bytes) {
        if (bytes)
            length -= offset;
        offset = std::clamp<qsizetype>(offset, 0, size);
        length = std::clamp<qsizetype>(length, 0, size - offset);
    };
    // In the order of the text (a rule's own order where two start at one place), then how many of
    // each kind were left out. The walk has placed them in that order but where a text offset and a
    // byte offset meet.
    std::vector<std::pair<qsizetype, size_t>> order;
    order.reserve(walked.size());
    for (const size_t i : walked) {
        Context::Raw& raw = context.raws[i];
        clamp(raw.finding.offset, raw.finding.length, raw.bytes);
        if (!raw.finding.edits.isEmpty()) // (iterating an empty list would detach it)
            for (Edit& e : raw.finding.edits)
                clamp(e.offset, e.length, raw.bytes);
        order.emplace_back(raw.finding.offset, i);
    }
    if (!std::is_sorted(order.begin(), order.end()))
        std::sort(order.begin(), order.end());
    QList<Finding> findings;
    findings.reserve(qsizetype(order.size() + context.dropped.size()));
    for (const auto& [offset, i] : order)
        findings.append(std::move(context.raws[i].finding));
    for (const auto& [rule, count] : context.dropped)
        findings.append(Finding{Severity::Hint, rule, 1, 1, 0, 0,
                                QStringLiteral("同类问题还有 %1 处没有列出：先改好上面列出的，再检查一次。").arg(count)});
    return findings;
}

} // namespace

namespace {

QList<Finding> runWith(const QString& html, int moduleWidth, int maxPerRule) {
    const QByteArray utf8 = html.size() > kMaxCharacters ? QByteArray() : html.toUtf8();
    Context context{html, utf8, moduleWidth, isFullScreen(html)};
    context.maxPerRule = maxPerRule;
    context.raws.reserve(64);
    auto single = [&](const char* rule, qsizetype offset, const QString& message) {
        context.startRule(QString::fromLatin1(rule));
        context.reportText(Severity::Error, offset, 0, message);
        return resolve(context);
    };
    if (html.size() > kMaxCharacters)
        return tooLarge();
    if (const qsizetype at = binaryAt(html); at >= 0)
        return single("not-text", at,
                      QStringLiteral("这不像网页代码（含有空字符或大量无法识别的字符，可能是二进制文件或编码不对），没有检查。"));
    if (const qsizetype at = tooDeepAt(utf8, kMaxDepth); at >= 0) {
        context.startRule(QStringLiteral("too-deep"));
        context.reportBytes(Severity::Error, at, 1,
                            QStringLiteral("标签嵌套超过 %1 层：浏览器不会照这样排版，多半是缺了结束标签；其余检查已跳过。")
                                .arg(kMaxDepth));
        return resolve(context);
    }

    GumboOptions options = kGumboDefaultOptions;
    // The snippet goes into a block of the shop page, not into a page of its own.
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    // Each error keeps a copy of the open elements; a bound keeps broken input from filling memory.
    options.max_errors = 1000;
    ParseMemory memory; // the tree lives as long as this
    memory.use(options);
    GumboOutput* output = gumbo_parse_with_options(&options, utf8.constData(), size_t(utf8.size()));
    context.output = output;
    // About one element and one text for each tag.
    const qsizetype tags = QByteArrayView(utf8).count('<');
    context.elements.reserve(size_t(tags) + 4);
    context.texts.reserve(size_t(tags) + 4);
    collectNodes(output->document, context.elements, context.texts);
    context.errorOffsets.reserve(output->errors.length);
    for (unsigned i = 0; i < output->errors.length; ++i)
        context.errorOffsets.push_back(static_cast<const ErrorHead*>(output->errors.data[i])->position.offset);

    // Each finding of a rule shares its id.
    static const QStringList ids = [] {
        QStringList list;
        for (const Rule& rule : rules())
            list.append(QString::fromLatin1(rule.id));
        return list;
    }();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        context.startRule(ids[i]);
        rules()[i].apply(context);
        context.endRule();
    }
    return resolve(context);
}

} // namespace

QList<Finding> run(const QString& html, int moduleWidth) {
    return runWith(html, moduleWidth, kMaxPerRule);
}

bool isFullScreen(const QString& html) {
    // The shop page's own footer classes make a block that is placed against the page, not the
    // module; our full-screen tools write their content into a pair of them.
    static const QRegularExpression container(
        QStringLiteral("class\\s*=\\s*[\"']?[^\"'>]*\\bfooter-more-trigger\\b[^\"'>]*\\bsn-simple-logo\\b"));
    return html.contains(u"sn-simple-logo") && container.match(html).hasMatch();
}

namespace {

// The changes accepted in one round, by offset: a change is refused when it touches the text of one
// already there (two insertions at one place, or one inside a replaced range, have no order either).
class Changes {
public:
    enum Answer { Clash, Same, Fresh };
    Answer test(const Edit& e) const {
        auto next = m_edits.lower_bound(e.offset);
        if (next != m_edits.end() && next->first == e.offset)
            return next->second == e ? Same : Clash;
        if (next != m_edits.end() && next->first < e.offset + e.length)
            return Clash;
        if (next != m_edits.begin() && std::prev(next)->second.offset + std::prev(next)->second.length > e.offset)
            return Clash;
        return Fresh;
    }
    void add(const Edit& e) { m_edits.emplace(e.offset, e); }
    bool isEmpty() const { return m_edits.empty(); }

    // `text` with every change made, in one pass.
    QString apply(const QString& text) const {
        QString out;
        out.reserve(text.size());
        qsizetype from = 0;
        for (const auto& [offset, e] : m_edits) {
            out += QStringView(text).mid(from, offset - from);
            out += e.text;
            from = offset + e.length;
        }
        out += QStringView(text).mid(from);
        return out;
    }

private:
    std::map<qsizetype, Edit> m_edits;
};

QString described(const Edit& e, const QString& text) {
    const QString before = text.mid(e.offset, e.length);
    auto quoted = [](const QString& t) -> QString { return u"“" + (t.size() > 40 ? t.left(37) + u"…" : t) + u"”"; };
    if (before.isEmpty())
        return u"加上"_qs + quoted(e.text);
    if (e.text.isEmpty())
        return u"去掉"_qs + quoted(before);
    return quoted(before) + u"改成"_qs + quoted(e.text);
}

} // namespace

Mended mend(const QString& html, int moduleWidth) {
    Mended mended{html, {}, {}};
    // Each round applies every fix that does not touch another one's text; what was left out is
    // found again in the mended code and fixed in the next round.
    constexpr int kRounds = 8;
    for (int round = 0;; ++round) {
        // Every finding, not the first few of each kind: all of them are mended at once.
        mended.left = runWith(mended.text, moduleWidth, int(kMaxCharacters));
        if (round == kRounds)
            break;
        Changes changes;
        QList<Change> applied;
        for (const Finding& f : std::as_const(mended.left)) {
            if (f.edits.isEmpty())
                continue;
            bool clash = false;
            Changes own; // a fix's changes may not touch each other either
            for (const Edit& e : f.edits) {
                const Changes::Answer answer = changes.test(e);
                clash = clash || answer == Changes::Clash || own.test(e) != Changes::Fresh;
                if (answer == Changes::Fresh)
                    own.add(e);
            }
            if (clash)
                continue;
            QStringList done;
            for (const Edit& e : f.edits) {
                if (changes.test(e) == Changes::Fresh)
                    changes.add(e);
                done.append(described(e, mended.text));
            }
            applied.append({f, done.join(u"，")});
        }
        if (applied.isEmpty())
            break;
        mended.text = changes.apply(mended.text);
        mended.changes += applied;
    }
    // What is left, as the check shows it (the first few of each kind).
    if (mended.left.size() > kMaxPerRule)
        mended.left = run(mended.text, moduleWidth);
    return mended;
}

QList<Finding> tooLarge() {
    return {Finding{Severity::Error, QStringLiteral("too-large"), 1, 1, 0, 0,
                    QStringLiteral("代码超过 %1 个字符，没有检查：这样长的代码店铺编辑器也放不下，请分成几个模块。")
                        .arg(kMaxCharacters)}};
}

QString severityText(Severity severity) {
    return severity == Severity::Error ? QStringLiteral("错误") : QStringLiteral("提示");
}

bool hasErrors(const QList<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
}

Snippet read(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return {text.startsWith(QChar::ByteOrderMark) ? text.mid(1) : text, false};
    return {gbk::decode(bytes), true};
}

} // namespace vorlik::check
