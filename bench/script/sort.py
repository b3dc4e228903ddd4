# Arrays: 10^5 pseudo-random integers sorted by a quicksort written in the
# program, then checked.
# With a count argument the work runs that many times and the median time
# is printed; without one it runs once, as the script does.
import sys
import time

COUNT = 100000


def quick_sort(a, l, r):
    i = l
    j = r
    pivot = a[(l + r) // 2]
    while True:
        while a[i] < pivot:
            i += 1
        while a[j] > pivot:
            j -= 1
        if i <= j:
            a[i], a[j] = a[j], a[i]
            i += 1
            j -= 1
        if i > j:
            break
    if l < j:
        quick_sort(a, l, j)
    if i < r:
        quick_sort(a, i, r)


def work():
    a = [0] * COUNT
    seed = 12345
    for i in range(COUNT):
        seed = (seed * 16807) % 2147483647
        a[i] = seed % 1000000
    quick_sort(a, 0, COUNT - 1)
    ordered = all(a[i - 1] <= a[i] for i in range(1, COUNT))
    if not ordered:
        return "NOT SORTED"
    return "sorted, first %d, middle %d, last %d" % (a[0], a[COUNT // 2], a[COUNT - 1])


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    print(result)
    if len(sys.argv) > 1:
        print("python3 %-10s %9.1f ms (median of %d)" % ("sort", 1000 * sorted(times)[runs // 2], runs))


main()
