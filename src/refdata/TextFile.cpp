/*
 * Reads text one character at a time and folds a carriage return with its line feed into one line
 * feed.
 */
#include "refdata/TextFile.h"

namespace quentaro {

bool ReadTextPiece(std::FILE* file, std::string& piece) {
    piece.clear();
    while (piece.size() < kTextPieceMax) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        // A lone carriage return is kept, and the character read after it goes back to the stream.
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !piece.empty();
}

} // namespace quentaro
