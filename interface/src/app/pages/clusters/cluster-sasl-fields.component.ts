import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { ClusterForm } from './cluster-form';
import { mechanismLabels, mechanisms } from './cluster.models';

/** The SASL part of the cluster form: the mechanism and the credentials it needs. */
@Component({
  selector: 'app-cluster-sasl-fields',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ReactiveFormsModule],
  template: `
    <fieldset class="flex flex-col gap-3 rounded border bg-surface-2 p-4" [formGroup]="form()">
      <legend class="float-left mb-1 text-[13px] font-semibold">SASL authentication</legend>
      <div class="clear-left">
        <label class="field-label" for="cf-mechanism">Mechanism</label>
        <select id="cf-mechanism" class="select" formControlName="saslMechanism">
          @for (mechanism of mechanisms; track mechanism) {
            <option [value]="mechanism">{{ mechanismLabels[mechanism] }}</option>
          }
        </select>
      </div>
      @if (isUserPass()) {
        <div class="grid gap-3 sm:grid-cols-2">
          <div>
            <label class="field-label" for="cf-sasl-user">Username</label>
            <input
              id="cf-sasl-user"
              class="input mono"
              autocomplete="off"
              spellcheck="false"
              formControlName="saslUsername"
            />
          </div>
          <div>
            <label class="field-label" for="cf-sasl-password">Password</label>
            <input
              id="cf-sasl-password"
              class="input mono"
              type="password"
              autocomplete="new-password"
              [placeholder]="secretPlaceholder()"
              formControlName="saslPassword"
            />
          </div>
        </div>
      }
      @if (isOauth()) {
        <div>
          <label class="field-label" for="cf-oauth-endpoint">Token endpoint URL</label>
          <input
            id="cf-oauth-endpoint"
            class="input mono"
            placeholder="https://… (http only on this machine)"
            autocomplete="off"
            spellcheck="false"
            formControlName="oauthTokenEndpoint"
          />
        </div>
        <div class="grid gap-3 sm:grid-cols-2">
          <div>
            <label class="field-label" for="cf-oauth-client">Client ID</label>
            <input
              id="cf-oauth-client"
              class="input mono"
              autocomplete="off"
              spellcheck="false"
              formControlName="oauthClientId"
            />
          </div>
          <div>
            <label class="field-label" for="cf-oauth-secret">Client secret</label>
            <input
              id="cf-oauth-secret"
              class="input mono"
              type="password"
              autocomplete="new-password"
              [placeholder]="secretPlaceholder()"
              formControlName="oauthClientSecret"
            />
          </div>
        </div>
        <div>
          <label class="field-label" for="cf-oauth-scope"
            >Scope <span class="font-normal text-faint">(optional)</span></label
          >
          <input
            id="cf-oauth-scope"
            class="input mono"
            autocomplete="off"
            spellcheck="false"
            formControlName="oauthScope"
          />
        </div>
      }
    </fieldset>
  `,
})
export class ClusterSaslFieldsComponent {
  readonly form = input.required<ClusterForm>();
  readonly isUserPass = input(false);
  readonly isOauth = input(false);
  readonly secretPlaceholder = input('');

  protected readonly mechanisms = mechanisms;
  protected readonly mechanismLabels = mechanismLabels;
}
