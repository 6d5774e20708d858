package app.orvek.agent.api;

import java.util.List;

/** One page of a list; pages are counted from 0. */
public record PageResult<T>(List<T> content, long totalElements, int page, int size) {

    /** Cuts the requested page out of the whole, already filtered and sorted, list. */
    public static <T> PageResult<T> of(List<T> all, PageRequest request) {
        long from = (long) request.page() * request.size();
        if (from >= all.size()) {
            return new PageResult<>(List.of(), all.size(), request.page(), request.size());
        }
        int to = (int) Math.min(all.size(), from + request.size());
        return new PageResult<>(List.copyOf(all.subList((int) from, to)), all.size(), request.page(), request.size());
    }
}
