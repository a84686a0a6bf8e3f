/*
 * Turns symbol frequencies into length-limited Huffman code lengths, and code lengths into
 * canonical codes. The lengths alone determine the codes, so a stream needs to carry only the
 * lengths.
 */
#include "tests/rar_writer/huffman_code.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace pellucid::rar_writer {
namespace {

// Plain Huffman code lengths (no limit).
std::vector<uint8_t> HuffmanLengths(const std::vector<uint64_t>& frequencies) {
  struct Node {
    uint64_t weight;
    int left, right;
  };
  std::vector<Node> nodes;
  using Item = std::pair<uint64_t, int>;
  // The smallest weight comes out first and ties go to the lower node index, so equal frequencies
  // give equal lengths on every call. The encoder relies on that when it computes the lengths once
  // for the tables and again for the codes.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (size_t s = 0; s < frequencies.size(); ++s) {
    if (frequencies[s] == 0) continue;
    nodes.push_back({frequencies[s], -1, static_cast<int>(s)});
    queue.push({frequencies[s], static_cast<int>(nodes.size() - 1)});
  }
  std::vector<uint8_t> lengths(frequencies.size(), 0);
  // A lone leaf would be the root at depth 0 and get no bits at all.
  if (nodes.size() == 1) lengths[nodes[0].right] = 1;
  if (nodes.size() <= 1) return lengths;
  while (queue.size() > 1) {
    auto [wa, a] = queue.top();
    queue.pop();
    auto [wb, b] = queue.top();
    queue.pop();
    // With frequencies 5, 1, 2 the last two join to weight 3, then join the 5, which gives lengths
    // 1, 2, 2.
    nodes.push_back({wa + wb, a, b});
    queue.push({wa + wb, static_cast<int>(nodes.size() - 1)});
  }
  // Walk from the root: leaves have left == -1 and carry their symbol in right.
  std::vector<std::pair<int, uint8_t>> stack = {{queue.top().second, 0}};
  while (!stack.empty()) {
    auto [index, depth] = stack.back();
    stack.pop_back();
    const Node& node = nodes[index];
    if (node.left < 0) {
      lengths[node.right] = depth;
    } else {
      stack.push_back({node.left, static_cast<uint8_t>(depth + 1)});
      stack.push_back({node.right, static_cast<uint8_t>(depth + 1)});
    }
  }
  return lengths;
}

}  // namespace

std::vector<uint8_t> CodeLengthsFromFrequencies(const std::vector<uint64_t>& frequencies,
                                                uint32_t max_length) {
  std::vector<uint64_t> scaled = frequencies;
  // Each round pulls the weights together but keeps used symbols above zero: 1000 becomes 501, 3
  // becomes 2, 1 stays 1. The list must not be empty, and max_length must leave room for a code
  // for every used symbol, or the loop cannot end.
  for (;;) {
    std::vector<uint8_t> lengths = HuffmanLengths(scaled);
    if (*std::max_element(lengths.begin(), lengths.end()) <= max_length) return lengths;
    // Too deep: flatten the distribution and try again.
    for (uint64_t& f : scaled) f = f == 0 ? 0 : f / 2 + 1;
  }
}

std::vector<CanonicalCode> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<CanonicalCode> codes(lengths.size());
  uint32_t code = 0;
  for (uint32_t length = 1; length <= 15; ++length) {
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) codes[s] = {code++, length};
    }
    // The next free code is extended by one bit. Lengths 2, 1, 2 give the codes 10, 0, 11.
    code <<= 1;
  }
  return codes;
}

}  // namespace pellucid::rar_writer
