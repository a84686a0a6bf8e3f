// Read-only access to an XML document: open one file, reach its root element,
// walk an element's child nodes by index and read its attributes by index.
// pugixml stands behind it, set up so that
//   - comments, processing instructions, CDATA sections and text are child
//     nodes, in document order, but text of white space only is not;
//   - attributes come in document order under their qualified names, their
//     values normalized (character and entity references replaced, line
//     breaks and tabs turned into spaces);
//   - UTF-8 and UTF-16 are read as the byte-order mark or the XML declaration
//     says; a declaration that names any other encoding makes loading fail,
//     rather than give wrong text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <pugixml.hpp>

namespace pellucid {

// A node of a loaded document; a null node stands for "none". It stays
// usable as long as its document wrapper exists.
using XmlNodeRef = pugi::xml_node;

class CXmlDocumentWrapper {
 public:
  CXmlDocumentWrapper();
  virtual ~CXmlDocumentWrapper();
  CXmlDocumentWrapper(const CXmlDocumentWrapper&) = delete;
  CXmlDocumentWrapper& operator=(const CXmlDocumentWrapper&) = delete;

  bool HasDocument() const { return document_ != nullptr; }
  // Parses the file; false when it is missing, unreadable, larger than
  // kMaxFileSize, malformed or in an encoding that cannot be honoured. After
  // a failure there is no root element.
  bool LoadFile(const std::filesystem::path& path);
  // The same for a document held in memory.
  bool LoadBytes(std::span<const uint8_t> bytes);
  // The root element, or none when nothing was loaded.
  XmlNodeRef DocumentElement() const;

  // The largest file LoadFile reads; a language catalogue is a few lines.
  static constexpr uintmax_t kMaxFileSize = 8u << 20;

 private:
  std::unique_ptr<pugi::xml_document> document_;
  bool loaded_ = false;
};

class CXmlNodeWrapper {
 public:
  explicit CXmlNodeWrapper(XmlNodeRef node) : node_(node) {}
  virtual ~CXmlNodeWrapper() = default;

  bool HasNode() const { return !node_.empty(); }
  int ChildCount() const;
  // The child at a 0-based index, in document order; none out of range.
  XmlNodeRef ChildAt(int index) const;
  // 0 for nodes that have no attributes (comments, text, instructions).
  int AttributeCount() const;
  // Empty text when there is no attribute at the index.
  std::u16string AttributeNameAt(int index) const;
  std::u16string AttributeValueAt(int index) const;

 private:
  pugi::xml_attribute AttributeAt(int index) const;

  XmlNodeRef node_;
  // The document never changes once loaded, so a count stays true and a walk
  // by rising index can go on from the last node found: walking n children
  // takes n steps, not n * n.
  mutable int child_count_ = -1;
  mutable int attribute_count_ = -1;
  mutable int cursor_index_ = -1;
  mutable XmlNodeRef cursor_node_;
  mutable int attribute_cursor_index_ = -1;
  mutable pugi::xml_attribute attribute_cursor_;
};

}  // namespace pellucid
