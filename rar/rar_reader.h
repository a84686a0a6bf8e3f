// Reader of RAR 2.x archives: lists the members of an archive and extracts
// members into memory. Plain single-volume archives (marker at offset 0),
// normal and solid; RAR 2.0 compression (LZ and multimedia modes) and stored
// members.
//
// The interface is C-style with 8-bit paths and names. Everything it hands
// out is allocated with malloc and belongs to the caller, who frees it with
// free. Every function reads either an archive file by path or the bytes of
// an archive in memory (only read, never kept past the call). Each call keeps
// its own reader state, so calls may run on several threads at once, on
// different buffers or on the same one.
#pragma once

#include <cstddef>
#include <cstdint>

// Options of one reading operation. The path-based functions use the defaults.
struct rar_read_options {
  // Members whose unp_size is above this are RAR_MEMBER_TOO_LARGE (and fail
  // rar_extract_member*): a header's claimed size is not trusted with memory.
  uint32_t member_limit = 512u << 20;
  // Decode a fresh wanted member straight into its output rather than staging
  // it in the window; both give the same bytes.
  bool direct_output = true;
};

// One archive member, in a singly linked list in archive order.
struct rar_member_entry {
  char* name;              // as stored, NUL-terminated (cut at an inner NUL); own malloc block
  uint16_t name_size;      // bytes of name read from the header (at most 259)
  uint32_t pack_size;      // packed bytes behind the header
  uint32_t unp_size;       // unpacked size
  uint8_t host_os;         // as stored
  uint32_t file_crc;       // CRC-32 of the unpacked bytes as stored
  uint32_t file_time;      // modification time as stored
  uint8_t unp_ver;         // version needed to extract
  uint8_t method;          // 0x30 stored, anything else compressed
  uint32_t file_attr;      // as stored
  rar_member_entry* next;  // null after the last member
};

// Lists the members of the archive at archive_path (a path of any length).
// Returns the number of entries linked into *head. *head is set to null once
// the archive has been recognised; on earlier failures it is left untouched,
// so set it to null before the call. Free each entry's name, then the entry.
int rar_list_members(const char* archive_path, rar_member_entry** head);

// Extracts the first member whose name matches member_name (at most 259
// bytes; letters compared without case, '/' and '\' both match '_').
// Returns 1 on success with *data a malloc block that holds the *size bytes
// delivered (at most unp_size); returns 0 on failure with *data null and
// *size 0. The bytes are not checked against the member's CRC-32; a member
// larger than the member limit fails.
//
// Repeated calls on the same solid archive file go on from where the
// previous one stopped while the file is unchanged (same path, device,
// inode, size, modification and change times), so extracting every member
// one by one decodes each once. rar_list_members and rar_extract_members
// forget that point.
int rar_extract_member(const char* archive_path, const char* member_name, unsigned char** data,
                       uint32_t* size);

// What rar_extract_members does with a member, as its caller chooses.
enum rar_member_choice {
  RAR_SKIP_MEMBER = 0,     // pass it over (a solid archive still decodes it, without output)
  RAR_EXTRACT_MEMBER = 1,  // extract it and hand it to the caller
  RAR_STOP_WALK = 2,       // end the walk here
};

// How the extraction of a chosen member went.
enum rar_member_outcome {
  RAR_MEMBER_SOUND = 0,      // all unp_size bytes, and their CRC-32 matches file_crc
  RAR_MEMBER_DAMAGED = 1,    // bytes delivered, but fewer than unp_size or a CRC-32 mismatch
  RAR_MEMBER_TOO_LARGE = 2,  // unp_size is above the member limit; nothing extracted
  RAR_MEMBER_FAILED = 3,     // compression not handled, or no memory; nothing extracted
};

// One chosen member as the walk hands it to its caller.
struct rar_walked_member {
  const rar_member_entry* entry;  // the header's fields; entry->next is null
  unsigned index;                 // position in archive order, from 0
  int outcome;                    // a rar_member_outcome
  const unsigned char* data;      // the bytes (SOUND or DAMAGED), valid during the call only
  uint32_t size;                  // bytes in data
};

// Walks the archive at archive_path once, in archive order, and extracts
// the members `choose` asks for, each at its own position: members whose
// names are alike under the lookup rule of rar_extract_member stay apart.
// For every member, choose(entry, index, context) answers with a
// rar_member_choice; every chosen member is handed to take(member, context),
// which returns nonzero to go on and 0 to end the walk. In a solid archive a
// member that cannot be decoded makes every later chosen member FAILED.
// Returns the number of members met, or -1 when the file cannot be opened or
// is not an archive this reader handles.
int rar_extract_members(const char* archive_path,
                        int (*choose)(const rar_member_entry* entry, unsigned index, void* context),
                        int (*take)(const rar_walked_member* member, void* context), void* context);

// The same three operations on the archive_size bytes of an archive at
// `archive`, with the same results. Every read stays within those bytes; an
// archive cut short behaves as a file of that length would. A null archive
// with a nonzero size fails as a file that cannot be opened does.
// Options may be null for the defaults. rar_extract_member_in_memory always
// walks from the first block: it keeps no resume point between calls.
int rar_list_members_in_memory(const unsigned char* archive, size_t archive_size,
                               rar_member_entry** head);
int rar_extract_member_in_memory(const unsigned char* archive, size_t archive_size,
                                 const rar_read_options* options, const char* member_name,
                                 unsigned char** data, uint32_t* size);
int rar_extract_members_in_memory(const unsigned char* archive, size_t archive_size,
                                  const rar_read_options* options,  // null: defaults
                                  int (*choose)(const rar_member_entry*, unsigned, void*),
                                  int (*take)(const rar_walked_member*, void*), void* context);

// Block records read by all operations of the process so far: a statistic
// that lets tests and benchmarks see how often archives are walked.
uint64_t rar_header_reads();
