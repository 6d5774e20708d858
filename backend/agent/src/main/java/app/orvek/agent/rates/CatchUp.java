package app.orvek.agent.rates;

/**
 * When the lag will be gone at the current rates: lag ÷ (consumption − production) while that is
 * positive. {@code seconds} is set only when catching up, {@code fallingBehindBy} (records/s) only when not.
 */
public record CatchUp(State state, Long seconds, Double fallingBehindBy) {
    public enum State { CAUGHT_UP, CATCHING_UP, NOT_CATCHING_UP }

    /** Null while a rate is still unknown. */
    static CatchUp of(long lag, Double consumptionRate, Double productionRate) {
        if (consumptionRate == null || productionRate == null) {
            return null;
        }
        if (lag == 0) {
            return new CatchUp(State.CAUGHT_UP, 0L, null);
        }
        double gain = consumptionRate - productionRate;
        if (gain > 0) {
            return new CatchUp(State.CATCHING_UP, Math.round(lag / gain), null);
        }
        return new CatchUp(State.NOT_CATCHING_UP, null, Series.round(-gain));
    }
}
