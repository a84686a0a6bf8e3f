// rar_list_members: the walk over an archive's file headers.
#include <cstdlib>
#include <cstring>

#include "rar/rar_archive.h"
#include "rar/rar_log.h"
#include "rar/rar_member.h"
#include "rar/rar_operation.h"
#include "rar/rar_reader.h"
#include "rar/rar_state.h"

namespace {

// A new entry for the current file header, or null when memory runs out.
rar_member_entry* NewEntry(const rar_reader_state& state) {
  auto* entry = static_cast<rar_member_entry*>(std::malloc(sizeof(rar_member_entry)));
  if (entry == nullptr) return nullptr;
  // One byte more than name_size holds the terminating NUL, which the copy below takes along from
  // member_name.
  char* name = static_cast<char*>(std::malloc(state.file.name_size + 1u));
  if (name == nullptr) {
    std::free(entry);
    return nullptr;
  }
  std::memcpy(name, state.member_name, state.file.name_size + 1u);
  // This sets entry->name to the state's own buffer and next to null, so the heap copy of the name
  // has to be assigned after it. In the other order the list would point into a buffer that the
  // next block overwrites.
  rar_describe_member(state, *entry);
  entry->name = name;
  return entry;
}

int LinkMembers(rar_reader_state& state, rar_member_entry** head) {
  int count = 0;
  // tail is the address of the link to fill next: first the caller's head, then the next field of
  // the newest entry. Entries thus stay in archive order, and the first needs no special case.
  rar_member_entry** tail = head;
  while (rar_next_member_block(state) > 0) {
    if (state.block.head_type == kRarSubBlock) {
      RAR_LOG("Sorry, sub-headers not supported.");
      return count;
    }
    // Out of memory: the entries linked so far are what the caller gets.
    rar_member_entry* entry = NewEntry(state);
    if (entry == nullptr) return count;
    *tail = entry;
    tail = &entry->next;
    ++count;
    if (!rar_seek(state, state.block_end)) break;
  }
  // Reached when no further member block is delivered as well as after a failed seek; the entries
  // linked so far stay valid and are counted.
  RAR_LOG("Couldn't read next filename from archive (I/O error).");
  return count;
}

}  // namespace

int rar_list_source(const rar_archive_source& archive, const char* label, rar_member_entry** head) {
  std::unique_ptr<rar_reader_state> owned = rar_new_state();
  // A return of 0 from here or from a failed open leaves *head unwritten.
  if (!owned) return 0;
  rar_reader_state& state = *owned;
  rar_start_operation(state, archive, nullptr, label);
  if (!rar_open_for_walk(state)) {
    rar_end_operation(state);
    return 0;
  }
  *head = nullptr;
  int count = LinkMembers(state, head);
  rar_end_operation(state);
  return count;
}

int rar_list_members_in_memory(const unsigned char* archive, size_t archive_size,
                               rar_member_entry** head) {
  return rar_list_source(rar_source_over(archive, archive_size), "(archive in memory)", head);
}
