/*
 * Loads an XML document through pugixml and lets callers walk it by index. LoadFile passes the
 * file's bytes to LoadBytes, which parses them and empties the document again when parsing fails
 * or the declared encoding is not accepted; loaded_ then decides whether DocumentElement returns a
 * node. CXmlNodeWrapper answers index queries over sibling lists by keeping counts and cursors in
 * mutable members, so its const methods write state and concurrent calls on one wrapper need a
 * lock.
 */
#include "lang/xml_document.h"

#include <array>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "lang/ascii_case.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// parse_default leaves out comments, processing instructions and the declaration.
// DeclaredEncodingIsHonoured finds the declaration only because it is kept as a node here.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration;

// Encodings whose text reaches us unchanged: the Unicode forms pugixml reads
// from the byte-order mark or the byte pattern of "<?xml", ASCII, which is a
// part of UTF-8, and Latin-1 under the two names pugixml recognises in the
// declaration and decodes byte for byte. Any other name (windows-1252,
// Shift_JIS, ...) would be read as UTF-8 and give wrong text.
bool IsHonouredEncoding(std::u16string_view name) {
  constexpr std::array<std::u16string_view, 9> kNames = {u"UTF-8",    u"UTF8",       u"UTF-16",
                                                         u"UTF-16LE", u"UTF-16BE",   u"US-ASCII",
                                                         u"ASCII",    u"ISO-8859-1", u"latin1"};
  for (auto honoured : kNames) {
    if (EqualsIgnoringAsciiCase(name, honoured)) return true;
  }
  return false;
}

// The first declaration decides. A document without one, or whose declaration names no encoding,
// is accepted.
bool DeclaredEncodingIsHonoured(const pugi::xml_document& document) {
  for (const pugi::xml_node node : document.children()) {
    if (node.type() != pugi::node_declaration) continue;
    const pugi::xml_attribute encoding = node.attribute("encoding");
    return !encoding || IsHonouredEncoding(Utf8ToUtf16(encoding.value()));
  }
  return true;
}

bool ReadSmallFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  std::error_code error;
  // Tested before the file is opened, since opening a pipe that has no writer would block.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > CXmlDocumentWrapper::kMaxFileSize) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

CXmlDocumentWrapper::CXmlDocumentWrapper() : document_(std::make_unique<pugi::xml_document>()) {}

CXmlDocumentWrapper::~CXmlDocumentWrapper() = default;

bool CXmlDocumentWrapper::LoadFile(const std::filesystem::path& path) {
  if (!HasDocument()) return false;
  std::vector<uint8_t> bytes;
  if (!ReadSmallFile(path, bytes)) {
    document_->reset();
    loaded_ = false;
    return false;
  }
  return LoadBytes(bytes);
}

bool CXmlDocumentWrapper::LoadBytes(std::span<const uint8_t> bytes) {
  if (!HasDocument()) return false;
  const pugi::xml_parse_result result =
      document_->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);
  // The declaration can be checked only once the tree exists, so a document in a refused encoding
  // is parsed first and emptied afterwards. Loading again destroys the earlier tree, and nodes
  // taken from it must not be used any more.
  loaded_ = result && DeclaredEncodingIsHonoured(*document_);
  if (!loaded_) document_->reset();
  return loaded_;
}

XmlNodeRef CXmlDocumentWrapper::DocumentElement() const {
  if (!HasDocument() || !loaded_) return {};
  return document_->document_element();
}

int CXmlNodeWrapper::ChildCount() const {
  // A negative count means not counted yet; a node without children stores 0 and is not walked
  // again.
  if (child_count_ < 0) {
    child_count_ = 0;
    for (XmlNodeRef child = node_.first_child(); child; child = child.next_sibling()) {
      ++child_count_;
    }
  }
  return child_count_;
}

XmlNodeRef CXmlNodeWrapper::ChildAt(int index) const {
  if (index < 0 || index >= ChildCount()) return {};
  // Sibling links are followed forwards only, so a smaller index restarts at the first child. With
  // the cursor at 5, index 7 takes two steps on, while index 2 goes back to 0 and takes two steps
  // from there. The range check above keeps the walk from running past the last child.
  if (cursor_index_ < 0 || index < cursor_index_) {
    cursor_index_ = 0;
    cursor_node_ = node_.first_child();
  }
  while (cursor_index_ < index) {
    cursor_node_ = cursor_node_.next_sibling();
    ++cursor_index_;
  }
  return cursor_node_;
}

int CXmlNodeWrapper::AttributeCount() const {
  if (attribute_count_ < 0) {
    attribute_count_ = 0;
    // Only elements and declarations carry attributes in pugixml; the other
    // kinds have none to count.
    for (auto attribute = node_.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
      ++attribute_count_;
    }
  }
  return attribute_count_;
}

pugi::xml_attribute CXmlNodeWrapper::AttributeAt(int index) const {
  if (index < 0 || index >= AttributeCount()) return {};
  // Attributes have a cursor of their own, so walking children does not disturb it. Reading the
  // name and then the value at one index takes no further step.
  if (attribute_cursor_index_ < 0 || index < attribute_cursor_index_) {
    attribute_cursor_index_ = 0;
    attribute_cursor_ = node_.first_attribute();
  }
  while (attribute_cursor_index_ < index) {
    attribute_cursor_ = attribute_cursor_.next_attribute();
    ++attribute_cursor_index_;
  }
  return attribute_cursor_;
}

std::u16string CXmlNodeWrapper::AttributeNameAt(int index) const {
  const pugi::xml_attribute attribute = AttributeAt(index);
  return attribute ? Utf8ToUtf16(attribute.name()) : std::u16string();
}

std::u16string CXmlNodeWrapper::AttributeValueAt(int index) const {
  const pugi::xml_attribute attribute = AttributeAt(index);
  // An attribute with an empty value gives the same result as a missing one.
  return attribute ? Utf8ToUtf16(attribute.value()) : std::u16string();
}

}  // namespace pellucid
