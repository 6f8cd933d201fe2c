/*
 * Keeps one process-wide copy of the bytes written to GL_ARRAY_BUFFER while a recorder object
 * exists, so a test can read back the vertex data it uploaded.
 */
#include "support/gl/BufferUploadRecorder.h"

#include <cstring>

namespace testing_support {

namespace {

std::vector<unsigned char> recorded;
bool recording = false;

}  // namespace

BufferUploadRecorder::BufferUploadRecorder() {
    recorded.clear();
    recording = true;
}

BufferUploadRecorder::~BufferUploadRecorder() {
    recording = false;
    recorded.clear();
}

const std::vector<unsigned char>& BufferUploadRecorder::arrayBuffer() const {
    return recorded;
}

// Each upload is laid at its offset, and the copy grows as needed: 16 bytes at offset 8 grow it to
// 24, with bytes 0 to 7 left zero unless written.
void BufferUploadRecorder::note(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (!recording || target != GL_ARRAY_BUFFER || offset < 0 || size <= 0 || data == nullptr) {
        return;
    }
    const auto end = static_cast<size_t>(offset + size);
    if (recorded.size() < end) {
        recorded.resize(end);
    }
    std::memcpy(recorded.data() + offset, data, static_cast<size_t>(size));
}

}  // namespace testing_support
