#pragma once
// A grid of cells in one block, row after row: grid[row][col] reads and writes
// a cell, grid[row] is a view of one row (its size is the column count), and a
// copy of the grid is one copy of the block.

#include <cstddef>
#include <vector>

namespace quarvel {

template <class T>
class CellGrid {
public:
    // A view of one row of a grid; it stays valid while the grid keeps its size.
    template <class U>
    class RowView {
    public:
        RowView(U* cells, std::size_t count) : cells_(cells), count_(count) {}
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        U& operator[](std::size_t col) const { return cells_[col]; }
        U* begin() const { return cells_; }
        U* end() const { return cells_ + count_; }

    private:
        U* cells_;
        std::size_t count_;
    };
    using Row = RowView<T>;
    using ConstRow = RowView<const T>;

    // Walks the rows in order.
    template <class Grid, class View>
    class RowIterator {
    public:
        RowIterator(Grid* grid, std::size_t row) : grid_(grid), row_(row) {}
        View operator*() const { return (*grid_)[row_]; }
        RowIterator& operator++() {
            ++row_;
            return *this;
        }
        bool operator==(const RowIterator& o) const { return row_ == o.row_; }

    private:
        Grid* grid_;
        std::size_t row_;
    };

    CellGrid() = default;
    CellGrid(std::size_t rows, std::size_t cols, const T& value = T{}) { assign(rows, cols, value); }

    // Every cell of a grid of that size set to `value`.
    void assign(std::size_t rows, std::size_t cols, const T& value = T{}) {
        rows_ = rows;
        cols_ = cols;
        cells_.assign(rows * cols, value);
    }

    // The number of rows.
    std::size_t size() const { return rows_; }
    std::size_t columns() const { return cols_; }
    bool empty() const { return rows_ == 0; }

    Row operator[](std::size_t row) { return Row(cells_.data() + row * cols_, cols_); }
    ConstRow operator[](std::size_t row) const { return ConstRow(cells_.data() + row * cols_, cols_); }

    RowIterator<CellGrid, Row> begin() { return {this, 0}; }
    RowIterator<CellGrid, Row> end() { return {this, rows_}; }
    RowIterator<const CellGrid, ConstRow> begin() const { return {this, 0}; }
    RowIterator<const CellGrid, ConstRow> end() const { return {this, rows_}; }

    // Every cell, row after row.
    const std::vector<T>& cells() const { return cells_; }

    bool operator==(const CellGrid& o) const { return rows_ == o.rows_ && cols_ == o.cols_ && cells_ == o.cells_; }

private:
    std::vector<T> cells_;
    std::size_t rows_ = 0, cols_ = 0;
};

}  // namespace quarvel
