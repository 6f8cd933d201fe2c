#pragma once

#include <GLES2/gl2.h>

#include <vector>

namespace testing_support {

// Keeps what the program writes into the array buffer with glBufferSubData
// while it lives: the linker routes those calls through
// support/gl/GLCallCounter.cpp, which hands them here. Only one at a time.
class BufferUploadRecorder {
public:
    BufferUploadRecorder();
    ~BufferUploadRecorder();

    // The array buffer's bytes as the uploads left them, from its start; bytes
    // no upload wrote are zero.
    const std::vector<unsigned char>& arrayBuffer() const;

    static void note(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);

private:
    BufferUploadRecorder(const BufferUploadRecorder&) = delete;
    BufferUploadRecorder& operator=(const BufferUploadRecorder&) = delete;
};

}  // namespace testing_support
